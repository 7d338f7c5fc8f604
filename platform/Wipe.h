#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// Overwrite a secret's clear bytes with zeros before the buffer is freed.
// Only a buffer this value alone holds is overwritten: a shared one belongs
// to its other holders as well, and the last of them wipes it. The size
// stays; bytes past it (left by a truncation) are the caller's to wipe first.
void wipe(QByteArray& bytes);
void wipe(QString& text);

// Appends to a buffer that holds a secret: it grows into a fresh buffer and
// wipes the one left behind, which a growth in place would hand back to the
// allocator as it is.
void appendWiping(QByteArray& buffer, QByteArrayView bytes);
void appendWiping(QString& buffer, QStringView text);

} // namespace platform
