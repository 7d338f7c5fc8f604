#pragma once

#include <QStringList>
#include <QStringView>
#include <vector>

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

// The same forms one at a time, each written only when asked for: a figure
// of many decimals has as many forms, each about as long, and a narrow field
// needs only the last few. A way of writing the figures may give the form
// before it again, or the text itself; shortenedFigures leaves those out.
// Holds a view of the text, which must outlive it.
class ShortenedFigureForms {
public:
    explicit ShortenedFigureForms(QStringView text);
    ~ShortenedFigureForms();

    qsizetype count() const;
    // The text with its figures written the way `at` writes them.
    QString form(qsizetype at) const;
    // The characters form(at) has at least: a rounding that carries (9.99
    // to 10.0) adds one to its figure.
    qsizetype leastLength(qsizetype at) const;
    // The last form unlike the text, or the text when every way keeps it.
    QString shortest() const;

private:
    struct Way;
    struct Figure;
    Way way(qsizetype at) const;

    QStringView text_;
    std::vector<Figure> figures_;
    int decimals_ = 0; // the most a figure has
    int steps_ = 0;    // the most units larger a figure can be written in
};

} // namespace platform
