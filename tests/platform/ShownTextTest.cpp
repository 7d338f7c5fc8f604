#include "platform/ShownText.h"

#include <gtest/gtest.h>

namespace {

const QChar kEllipsis(0x2026);
const QString kSurrogatePair = QStringLiteral("𠮷"); // one character, two UTF-16 units

// Latin and Han in turn, as long as asked.
QString mixed(qsizetype length)
{
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += i % 2 ? QChar(0x6D66) : QChar(char16_t(u'A' + i % 26));
    return text;
}

bool endsInsideAPair(QStringView text) { return !text.isEmpty() && text.back().isHighSurrogate(); }
bool startsInsideAPair(QStringView text) { return !text.isEmpty() && text.front().isLowSurrogate(); }

TEST(ShownText, ATextWithinTheBoundIsShownWhole)
{
    const QString cases[] = {QString(), QStringLiteral("600000"), QStringLiteral("浦发银行"),
                             mixed(platform::kMaxShownText), mixed(platform::kMaxShownText - 2) + kSurrogatePair};
    for (const QString& text : cases) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(platform::shownText(text), text);
        QString cut = text;
        platform::cutToShown(cut);
        EXPECT_EQ(cut, text);
    }
}

// The start of the text and an ellipsis, within the bound, whatever stands at the cut.
TEST(ShownText, ALongerTextShowsItsStartAndAnEllipsis)
{
    const qsizetype bound = platform::kMaxShownText;
    const struct Case {
        const char* name;
        QString text;
        qsizetype kept; // units of the text before the ellipsis
    } cases[] = {
        {"one unit over", mixed(bound + 1), bound - 1},
        {"a million units", mixed(1000000), bound - 1},
        {"a pair across the cut", mixed(bound - 2) + kSurrogatePair + mixed(10), bound - 2},
        {"a pair just before the cut", mixed(bound - 3) + kSurrogatePair + mixed(10), bound - 1},
        {"pairs only", kSurrogatePair.repeated(bound), bound - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = platform::shownText(c.text);
        EXPECT_LE(shown.size(), bound);
        EXPECT_EQ(shown, c.text.first(c.kept) + kEllipsis);
        QString cut = c.text;
        platform::cutToShown(cut);
        EXPECT_EQ(cut, shown);
    }
}

TEST(ShownText, StartsAndEndsAreCutAtWholeCharacters)
{
    const QString text = kSurrogatePair + QStringLiteral("ab") + kSurrogatePair; // 6 units
    const struct Case {
        qsizetype maxLength;
        QString leading;
        QString trailing;
    } cases[] = {
        {0, QString(), QString()},
        {1, QString(), QString()},
        {2, kSurrogatePair, kSurrogatePair},
        {3, kSurrogatePair + QChar(u'a'), QChar(u'b') + kSurrogatePair},
        {5, kSurrogatePair + QStringLiteral("ab"), QStringLiteral("ab") + kSurrogatePair},
        {6, text, text},
        {100, text, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLength);
        const QStringView leading = platform::leadingCharacters(text, c.maxLength);
        const QStringView trailing = platform::trailingCharacters(text, c.maxLength);
        EXPECT_EQ(leading.toString(), c.leading);
        EXPECT_EQ(trailing.toString(), c.trailing);
        EXPECT_FALSE(endsInsideAPair(leading));
        EXPECT_FALSE(startsInsideAPair(trailing));
    }
}

} // namespace
