#pragma once

#include <QStringList>
#include <QStringView>

namespace platform {

// The forms a text takes with its figures shortened, most precise first.
// A figure is a number with an optional sign and decimals and an optional
// unit (万, 百万, 亿 or %), with no letter, digit or point next to it (so
// "MA5" or "5分钟" holds none); the rest of the text stays as it is. First
// every figure is rounded to one decimal fewer at a time, down to none;
// then each figure that stays 1 or more in the next larger unit (万, then
// 亿; 百万 goes to 亿) is written in it, with two decimals down to none, and
// then in the one after. Rounding is half away from zero on the figure's own
// decimal digits, and keeps its sign: every form reads as the same figures,
// rounded to the digits it shows. Empty for a text with no figure that can
// be shortened.
QStringList shortenedFigures(QStringView text);

} // namespace platform
