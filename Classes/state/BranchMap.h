#pragma once

#include <QList>
#include <QString>
#include <array>

namespace state {

// The number ranges of one virtual branch; inclusive at both ends, only the
// first nRealNum are in use.
struct YybRange {
    static constexpr int kMaxRanges = 10;

    int id = 0;          // branch id these ranges map to
    int nRealNum = 0;
    std::array<int, kMaxRanges> nstart{};
    std::array<int, kMaxRanges> nend{};

    // An index outside 0..9 is ignored (set) or reads 0 (get).
    void SetStartRange(int index, int value);
    void SetEndRange(int index, int value);
    int GetStartRange(int index) const;
    int GetEndRange(int index) const;

    // Fills the ranges from a text like "100-199;300-349;": every piece ends
    // with ";", whatever follows the last ";" and every range after the tenth
    // are ignored. A piece without "-" is the single number it holds; an empty
    // piece is skipped.
    void parsePrefix(const QString& text);
};

// The branch map (virtual branches).
struct Vyyb {
    int maxaccountlen = 0;
    int mustaccountlen = 0;
    int headlen = 0;     // leading account digits compared with the ranges
    QList<YybRange> yybrange;

    // The branch id whose range holds the account's first headlen digits,
    // 0 when none does or the account is not longer than headlen.
    int branchForAccount(const QString& account) const;
};

} // namespace state
