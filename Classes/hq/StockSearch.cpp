/*
 * Matches one search text against codes and initials. The constructor prepares the text, its
 * case-folded form, and folded copies with one confusable letter swapped. Each match method then
 * compares characters against those prepared forms without building strings.
 */
#include "Classes/hq/StockSearch.h"

#include <algorithm>

namespace {

char16_t fold(char16_t c)
{
    // Only A–Z are lowered on the ASCII path; other characters go through Qt's case folding.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

QString folded(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(fold(c.unicode()));
    return result;
}

// text begins with foldedPrefix when compared without regard to case.
bool startsWithFolded(QStringView text, QStringView foldedPrefix)
{
    // Only text is folded here; the prefix must already be folded.
    if (text.size() < foldedPrefix.size())
        return false;
    for (qsizetype i = 0; i < foldedPrefix.size(); ++i)
        if (fold(text[i].unicode()) != foldedPrefix[i].unicode())
            return false;
    return true;
}

bool containsExact(QStringView text, QStringView part)
{
    if (part.size() > text.size())
        return false;
    for (qsizetype at = 0; at + part.size() <= text.size(); ++at)
        if (std::equal(part.begin(), part.end(), text.begin() + at))
            return true;
    return false;
}

} // namespace

StockSearch::StockSearch(const QString& text) : text_(text), folded_(folded(text))
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 6> kSwaps = {
        {{u'X', u'H'}, {u'H', u'X'}, {u'L', u'N'}, {u'N', u'L'}, {u'C', u'Z'}, {u'Z', u'C'}}};
    // Each substitution is made on the text itself, in this order.
    for (const auto& [from, to] : kSwaps) {
        // Swaps look for upper-case letters in the raw text, so "xh" gives none. "XH" gives two:
        // "hh" (X to H) and "xx" (H to X). There are at most six, one per pair, which fits the
        // array.
        if (!text.contains(QChar(from)))
            continue;
        QString swapped = text;
        swapped.replace(QChar(from), QChar(to));
        substitutions_[size_t(substitutionCount_++)] = folded(swapped);
    }
}

bool StockSearch::matchesCode(QStringView gpcode) const
{
    // Codes never use the letter substitutions.
    return startsWithFolded(gpcode, folded_) || containsExact(gpcode, text_);
}

bool StockSearch::matchesInitials(QStringView gpspell) const
{
    if (startsWithFolded(gpspell, folded_) || containsExact(gpspell, text_))
        return true;
    for (int i = 0; i < substitutionCount_; ++i)
        if (startsWithFolded(gpspell, substitutions_[size_t(i)]))
            return true;
    return false;
}
