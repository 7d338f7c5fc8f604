#pragma once

#include <QString>
#include <QStringView>
#include <array>

// One keyboard search text made ready for many comparisons: the text, its
// case-folded form and its single-letter substitutions for initials that
// users confuse (X/H, L/N, C/Z), built once so that comparing an entry makes
// no string and calls nothing heavier than a loop over a few characters.
class StockSearch {
public:
    explicit StockSearch(const QString& text);

    // The code begins with the text (any case) or contains it.
    bool matchesCode(QStringView gpcode) const;
    // The initials begin with the text (any case), contain it (exact case), or
    // begin with one of its substitutions (any case).
    bool matchesInitials(QStringView gpspell) const;

private:
    QString text_;
    QString folded_;
    std::array<QString, 6> substitutions_;   // case-folded
    int substitutionCount_ = 0;
};
