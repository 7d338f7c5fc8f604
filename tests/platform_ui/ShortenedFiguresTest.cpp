// The shortened forms of a text's figures, most precise first: decimals
// rounded off half away from zero, then larger units; the sign, the whole
// digits and the rest of the text stay.
#include "platform/ui/ShortenedFigures.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortenedFigures, AFigureLosesDecimalsThenTakesALargerUnitRoundedHalfAwayFromZero)
{
    const struct Case {
        const char* text;
        QStringList forms;
    } cases[] = {
        {"-4212.930万", {"-4212.93万", "-4212.9万", "-4213万"}},
        {"100000000.00",
         {"100000000.0", "100000000", "10000.00万", "10000.0万", "10000万", "1.00亿", "1.0亿", "1亿"}},
        {"-2147483648.000",
         {"-2147483648.00", "-2147483648.0", "-2147483648", "-214748.36万", "-214748.4万", "-214748万", "-21.47亿",
          "-21.5亿", "-21亿"}},
        {"992183.000", {"992183.00", "992183.0", "992183", "99.22万", "99.2万", "99万"}},
        // A carry lengthens the whole digits; a figure below one keeps its sign.
        {"9999.99万", {"10000.0万", "10000万"}},
        {"0.995", {"1.00", "1.0", "1"}},
        {"-0.004", {"-0.00", "-0.0", "-0"}},
        // 250百万 is 2.5亿: half rounds away from zero.
        {"250百万", {"2.50亿", "2.5亿", "3亿"}},
        {"+12345", {"+1.23万", "+1.2万", "+1万"}},
        {"-1.44%", {"-1.4%", "-1%"}},
        // Several figures: each at most the decimals of the step; the text between stays.
        {"-26.99(-1.44%)", {"-27.0(-1.4%)", "-27(-1%)"}},
        {"3234.56   12.34   0.38%", {"3234.6   12.3   0.4%", "3235   12   0%"}},
        {"MA5: 10.50", {"MA5: 10.5", "MA5: 11"}},
        // Nothing to shorten: no decimals and below 10,000, or no figure at all.
        {"1745", {}},
        {"2024/12/17", {}},
        {"09:30", {}},
        {"X10000", {}},
        {"浦发银行(5分钟)", {}},
        {"1.5e10", {}},
        {"--", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::shortenedFigures(QString::fromUtf8(c.text)), c.forms);
    }
}

// Forms written one at a time are those of shortenedFigures in order, and
// never shorter than the length said beforehand, by which a field passes
// over forms too long for it unwritten: a carry adds at most a digit to
// each figure.
TEST(ShortenedFigures, FormsWrittenOneAtATimeAreNeverShorterThanSaidBeforehand)
{
    const struct Case {
        const char* text;
        int figures;
    } cases[] = {
        {"-2147483648.000", 1}, {"9999.99万", 1}, {"0.995", 1},
        {"-0.004", 1},          {"250百万", 1},   {"-26.99(-1.44%)", 2},
        {"99.99 / 9.999", 2},   {"1745", 1},      {"X10000", 0},
        {"0099999.9999万", 1},  {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const platform::ShortenedFigureForms forms(text);
        QStringList distinct;
        for (qsizetype at = 0; at < forms.count(); ++at) {
            const QString form = forms.form(at);
            EXPECT_GE(form.size(), forms.leastLength(at)) << form.toStdString();
            EXPECT_LE(form.size(), forms.leastLength(at) + c.figures) << form.toStdString();
            if (form != text && (distinct.isEmpty() || distinct.last() != form))
                distinct.append(form);
        }
        EXPECT_EQ(distinct, platform::shortenedFigures(text));
        EXPECT_EQ(forms.shortest(), distinct.isEmpty() ? text : distinct.last());
    }
}

} // namespace
