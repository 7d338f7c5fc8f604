#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Keeps login secrets enciphered in memory with the 24-byte block transform
// under a key of this process alone: 24 bytes from the system's random
// source, made at first use, never written anywhere. Main thread only.
namespace secretkeeper {

// The bytes zero-filled up to a multiple of 24, enciphered.
QByteArray keep(QByteArrayView clear);
// The deciphered bytes up to the first zero byte. The caller wipes them.
QByteArray read(QByteArrayView kept);

} // namespace secretkeeper
