// The shipped market/class table "scinfo2.ini".
#include "tests/support/SourceFiles.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ScinfoSample, AsciiRowsNumberedWithoutGapsAndSeventeenFields)
{
    const QByteArray bytes = testkit::readSourceFile(QStringLiteral("resources/scinfo2.ini"));
    ASSERT_FALSE(bytes.isEmpty());
    // Every byte must be ASCII, so the fromLatin1 decoding below is exact.
    for (const char byte : bytes)
        ASSERT_LE((unsigned char)byte, 0x7F);

    const QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("[SCINFO]"));
    ASSERT_TRUE(lines[1].startsWith(QStringLiteral("SC_NUM=")));
    // mid(7) skips "SC_NUM=".
    const int declared = lines[1].mid(7).toInt();

    static const QRegularExpression row(QStringLiteral("^SC_(\\d{4})=(.*)$"));
    int rows = 0;
    for (const QString& line : lines.mid(2)) {
        const QRegularExpressionMatch match = row.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // Row numbers must run 1, 2, 3 and so on, with no gaps.
        EXPECT_EQ(match.captured(1).toInt(), ++rows);
        // 17 commas with a trailing comma means 17 fields, each ending in a comma.
        EXPECT_EQ(match.captured(2).count(QLatin1Char(',')), 17) << line.toStdString();
        EXPECT_TRUE(match.captured(2).endsWith(QLatin1Char(',')));
    }
    EXPECT_EQ(rows, 33);
    // The declared SC_NUM must equal the number of rows found.
    EXPECT_EQ(declared, rows);
}
