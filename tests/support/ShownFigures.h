#pragma once

#include "platform/ui/FittedText.h"

#include <QString>

namespace testkit {

// The figures of the shown text, read back as a customer reads them (the
// number with its sign and unit), are those of the whole text, each rounded
// half away from zero to the digits shown: as many, with the same signs, in
// the same or a larger unit.
void expectFiguresReadAsRounded(const QString& shown, const QString& whole);

// What a fitted field of a font pixelSize high and width wide shows of the
// text reads as the text itself: whole (at that size or one down to the
// least fitted size); its figures rounded (never with "…"); or, for a text
// whose figures cannot be brought into the field, its start or its shortest
// form's start followed by "…" at the least size. It fits the field and is
// never drawn larger than its font. So it never reads as another value.
void expectShownAsItself(const platform::FittedText& shown, const QString& text, qreal width, int pixelSize);

} // namespace testkit
