// The read-only text view of long texts: its lines laid out in pieces are
// those of one layout of the whole paragraph; a new text shows at once and
// the rest follows turn by turn; a change of width keeps the old lines until
// the new ones cover the view; a new text never shows an old one's lines;
// selecting with the mouse and the keys; and the keys it leaves to its screen.
#include "Classes/widgets/CustonTextView.h"
#include "Classes/widgets/WrappedTextLayout.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "tests/support/ManualScheduler.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

const QFont kFont = platform::arial(15);

// A paragraph of about 32,000 characters, the most a company-data section carries.
QString longParagraph(const QString& turn) { return turn.repeated(32000 / int(turn.size())); }

struct Line {
    int start;
    int end;
    qreal top;
    qreal height;
};

// The lines of one layout of the whole paragraph, set as the view sets them.
QList<Line> wholeLayout(const QString& paragraph, qreal width)
{
    QTextLayout layout(paragraph, kFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    QList<Line> lines;
    qreal top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        lines.append({line.textStart(), line.textStart() + line.textLength(), top, line.height()});
        top += line.height();
    }
    layout.endLayout();
    return lines;
}

void layOutAll(WrappedTextLayout& layout)
{
    while (!layout.isComplete())
        layout.layOutStep();
}

TEST(WrappedText, PiecesWrapAsOneLayoutOfTheWholeParagraph)
{
    const QString shapes[] = {
        longParagraph(QStringLiteral("a浦")),
        longParagraph(QStringLiteral("AV")),
        longParagraph(QStringLiteral("A浦اאकก")),
        longParagraph(QStringLiteral("报告期内 operating income rose 12.5%, ")),
        longParagraph(QStringLiteral("عربي نص ")),  // right to left
        // Surrogate pairs, four units a turn: one layout of the whole splits
        // its runs every 4,096 units, which must not fall inside a pair.
        longParagraph(QStringLiteral("😀浦浦")),
    };
    for (const QString& paragraph : shapes) {
        for (qreal width : {985.0, 333.0}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(paragraph.left(8)).arg(width).toStdString());
            WrappedTextLayout pieces(paragraph, kFont, width);
            layOutAll(pieces);
            const QList<Line> whole = wholeLayout(paragraph, width);
            ASSERT_GT(whole.size(), 10);
            for (const Line& line : whole) {
                ASSERT_EQ(pieces.rangeOfLines(line.top + 1, line.top + line.height - 1),
                          std::make_pair(line.start, line.end))
                    << "the line at " << line.top;
            }
            EXPECT_DOUBLE_EQ(pieces.laidHeight(), whole.last().top + whole.last().height);
        }
    }
}

TEST(WrappedText, ParagraphsEndAtEachKindOfBreakAndAnEndingBreakLeavesAnEmptyLine)
{
    const QString text = QStringLiteral("ab\r\ncd\n\ne\rf") + QChar::ParagraphSeparator + QStringLiteral("g\n");
    WrappedTextLayout layout(text, kFont, 500);
    layOutAll(layout);
    const std::pair<int, int> lines[] = {{0, 2}, {4, 6}, {7, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 14}};
    const qreal height = layout.laidHeight() / std::size(lines);
    for (int i = 0; i < int(std::size(lines)); ++i)
        EXPECT_EQ(layout.rangeOfLines(height * i + 1, height * (i + 1) - 1), lines[i]) << i;
    EXPECT_EQ(layout.laidLength(), text.size());
    EXPECT_EQ(layout.estimatedHeight(), layout.laidHeight());
}

TEST(WrappedText, AStepTakesAboutAPieceAndTheEstimateBecomesExact)
{
    const QString shapes[] = {longParagraph(QStringLiteral("a浦")),
                              longParagraph(QStringLiteral("a浦").repeated(40) + u'\n'),
                              QString(32000, u'\n')};
    for (const QString& text : shapes) {
        SCOPED_TRACE(text.left(8).toStdString());
        WrappedTextLayout layout(text, kFont, 985);
        int steps = 0;
        while (!layout.isComplete()) {
            const int before = layout.laidLength();
            const std::size_t piecesBefore = layout.pieceCount();
            layout.layOutStep();
            ++steps;
            // A piece of a long paragraph is a step's whole work.
            if (!text.contains(u'\n')) {
                ASSERT_EQ(layout.pieceCount(), piecesBefore + 1);
            }
            // Only the empty line after an ending break takes nothing.
            ASSERT_TRUE(layout.laidLength() > before || layout.isComplete());
            // A step ends once its pieces took a piece's length, so it never takes two.
            ASSERT_LT(layout.laidLength() - before, 2 * WrappedTextLayout::kPieceLength);
            ASSERT_GE(layout.estimatedHeight(), layout.laidHeight());
            if (steps == 1) {
                EXPECT_GT(layout.estimatedHeight(), 2 * layout.laidHeight());
            }
        }
        EXPECT_GE(steps, text.size() / (2 * WrappedTextLayout::kPieceLength));
        EXPECT_EQ(layout.laidLength(), text.size());
        EXPECT_EQ(layout.estimatedHeight(), layout.laidHeight());
    }
}

// The lines at every step'th pixel from the top.
QList<std::pair<int, int>> linesOf(const WrappedTextLayout& layout, qreal step)
{
    QList<std::pair<int, int>> lines;
    for (qreal y = step / 2; y < layout.laidHeight(); y += step)
        lines.append(layout.rangeOfLines(y, y + 1));
    return lines;
}

// The grapheme boundaries of a text.
QList<qsizetype> clusterStarts(const QString& text)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0 && at < text.size(); at = finder.toNextBoundary())
        starts.append(at);
    return starts;
}

// A piece of a long paragraph ends at a cluster's start, whatever part of
// the cluster stands at the piece's length: a mark, a supplementary
// character that joins the one before (a variation selector, a skin tone, a
// flag's second half, an emoji after a joiner), or a cluster longer than a
// piece, which is laid out whole. It shows where a line would hold a whole
// piece: the cluster stands after a run of word joiners, which take no room
// and allow no break, or is itself longer than a piece. No line starts
// inside a cluster; a paragraph that wraps has the lines of one layout of
// the whole paragraph.
TEST(WrappedText, NoLineStartsInsideAGraphemeCluster)
{
    const int cut = WrappedTextLayout::kPieceLength;
    // The cluster's joining part starts at the piece's length.
    const auto afterJoiners = [&](const QString& before, const QString& joining) {
        return u"a"_qs + QString(cut - 1 - before.size(), QChar(0x2060)) + before + joining + u"b"_qs
               + QString(300, QChar(0x2060)) + u" cd ef"_qs.repeated(100);
    };
    const struct Shape {
        const char* name;
        QString text;
        bool wraps;  // every line is that of one layout of the whole paragraph
    } shapes[] = {
        {"a mark", afterJoiners(u"e"_qs, QString(QChar(0x0301))), false},
        {"a variation selector", afterJoiners(u"葛"_qs, u"\U000E0100"_qs), false},
        {"a skin tone", afterJoiners(u"👍"_qs, u"🏻"_qs), false},
        {"a flag's second half", afterJoiners(u"🇨"_qs, u"🇳"_qs), false},
        {"an emoji after a joiner", afterJoiners(u"👨\u200D"_qs, u"👩"_qs), false},
        {"a cluster of variation selectors longer than a piece",
         u"𠮷"_qs + u"\U000E0100"_qs.repeated(1100) + u" cd ef"_qs.repeated(100), false},
        {"a cluster of marks longer than a piece", u"e"_qs + QString(2500, QChar(0x0301)), true},
        {"a long cluster in a line that wraps",
         u"ab "_qs.repeated(666) + u"e"_qs + QString(30, QChar(0x0301)) + u" cd"_qs.repeated(600), true},
        {"supplementary clusters across the cut in lines that wrap",
         u"ab cd "_qs.repeated(cut).left(cut - 2) + u"👍🏻👨\u200D👩🇨🇳葛\U000E0100"_qs.repeated(200), true},
    };
    for (const Shape& shape : shapes) {
        const QList<qsizetype> starts = clusterStarts(shape.text);
        for (qreal width : {985.0, 333.0, 97.0}) {
            SCOPED_TRACE(testing::Message() << shape.name << " at " << width);
            WrappedTextLayout pieces(shape.text, kFont, width);
            layOutAll(pieces);
            for (const std::pair<int, int>& line : linesOf(pieces, QFontMetricsF(kFont).lineSpacing() / 3))
                EXPECT_TRUE(starts.contains(line.first)) << "a line starts inside a cluster at " << line.first;
            if (!shape.wraps)
                continue;
            const QList<Line> whole = wholeLayout(shape.text, width);
            for (const Line& line : whole)
                EXPECT_EQ(pieces.rangeOfLines(line.top + 1, line.top + line.height - 1),
                          std::make_pair(line.start, line.end));
            EXPECT_DOUBLE_EQ(pieces.laidHeight(), whole.last().top + whole.last().height);
        }
    }
}

// Whole paragraphs share pieces, so that thousands of short ones make few
// layouts; a change of direction begins a piece, and only the last
// kKeptLayouts pieces used keep their layouts: the others are laid out again,
// the same lines, when they are drawn or hit.
TEST(WrappedText, ShortParagraphsSharePiecesAndFewLayoutsAreKept)
{
    const struct Shape {
        const char* name;
        QString text;
        std::size_t mostPieces;
    } shapes[] = {
        {"line breaks", QString(32767, u'\n'), 20},
        {"CR LF", u"\r\n"_qs.repeated(16000), 20},
        {"short lines", u"浦W\n"_qs.repeated(10000) + u"浦W"_qs, 20},
        {"directions in turn", u"abc\nعربي\n"_qs.repeated(3000), 6001},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        WrappedTextLayout layout(shape.text, kFont, 985);
        layOutAll(layout);
        EXPECT_LE(layout.pieceCount(), shape.mostPieces);
        EXPECT_LE(layout.keptLayoutCount(), WrappedTextLayout::kKeptLayouts);
        // Every few lines, at varying heights within them.
        const qreal step = QFontMetricsF(kFont).lineSpacing() * 5.3;
        const QList<std::pair<int, int>> lines = linesOf(layout, step);
        const qsizetype firstEnd = shape.text.indexOf(QRegularExpression(u"[\r\n]"_qs));
        EXPECT_EQ(layout.rangeOfLines(0, 1), std::make_pair(0, int(firstEnd)));
        EXPECT_EQ(layout.rangeOfLines(layout.laidHeight() - 1, layout.laidHeight()).second, shape.text.size());
        layout.dropLayouts();
        EXPECT_EQ(layout.keptLayoutCount(), 0u);
        EXPECT_EQ(linesOf(layout, step), lines);
        EXPECT_LE(layout.keptLayoutCount(), WrappedTextLayout::kKeptLayouts);
    }
}

// Beside a short line, left or right of its text, a hit lands in that line,
// never in the next paragraph, whichever the line's direction; paragraphs
// of both directions in turn share pieces.
TEST(WrappedText, AHitLandsInTheLineUnderThePointInEitherDirection)
{
    const struct Shape {
        const char* name;
        QString text;
    } shapes[] = {
        {"directions in turn", u"abc\nعربي\n"_qs.repeated(300)},
        {"CR LF", u"عربي نص\r\nabc def\r\n"_qs.repeated(300)},
        {"mixed lines", u"عربي abc\nabc عربي\n\n"_qs.repeated(200) + u"نص"_qs},
        {"lines that wrap", (u"عربي نص "_qs.repeated(40) + u"\n"_qs + u"abc def "_qs.repeated(40) + u"\n"_qs).repeated(20)},
    };
    const qreal width = 333;
    const qreal lineHeight = QFontMetricsF(kFont).lineSpacing();
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        WrappedTextLayout layout(shape.text, kFont, width);
        layOutAll(layout);
        int outside = 0;
        for (qreal y = lineHeight / 2; y < layout.laidHeight(); y += lineHeight / 2) {
            const auto [start, end] = layout.rangeOfLines(y, y + 1);
            for (qreal x : {-5.0, 1.0, width / 4, width / 2, 3 * width / 4, width - 1, width + 20}) {
                const int at = layout.positionAt(QPointF(x, y));
                if (at < start || at > end)
                    ++outside;
                EXPECT_FALSE(at > 0 && at < shape.text.size() && shape.text.at(at) == u'\n'
                             && shape.text.at(at - 1) == u'\r')
                    << "between a CR and its LF at " << at;
            }
        }
        EXPECT_EQ(outside, 0) << "hits outside the line under the point";
    }
}

// A view of 1000 x 530 in a window, on manual time.
struct ViewFixture {
    ViewFixture()
    {
        window.resize(1000, 530);
        view = new CustonTextView(&window);
        view->setGeometry(0, 0, 1000, 530);
        view->setFont(kFont);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, platform::colours::QuoteYellow);
        view->setPalette(palette);
        window.show();
    }
    void scrollToEnd() { view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum()); }
    // Pixels of the text's colour in an area of the view's picture.
    int textPixelsIn(const QRect& area)
    {
        return uitest::pixelsIn(view->viewport()->grab().toImage(), area, platform::colours::QuoteYellow);
    }
    // From the row y down.
    int textPixelsFrom(int y) { return textPixelsIn(QRect(0, y, 2000, 2000)); }

    testkit::ManualScheduler scheduler;
    QWidget window;
    CustonTextView* view = nullptr;
};

TEST(TextView, ANewTextShowsItsTopAtOnceAndItsEndAfterTheTurnsThatLayItOut)
{
    ViewFixture f;
    f.view->setPlainText(longParagraph(QStringLiteral("AV")));
    ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
    f.scrollToEnd();
    const QString text = longParagraph(QStringLiteral("a浦"));
    f.view->setPlainText(text);
    EXPECT_EQ(f.view->toPlainText(), text);
    EXPECT_FALSE(f.view->isLaidOut());
    EXPECT_EQ(f.view->verticalScrollBar()->value(), 0);
    const auto [start, end] = f.view->shownRange();
    EXPECT_EQ(start, 0);
    EXPECT_GT(end, 1000);
    EXPECT_GT(f.textPixelsFrom(300), 0);

    ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
    f.scrollToEnd();
    EXPECT_EQ(f.view->shownRange().second, text.size());
    EXPECT_EQ(f.view->positionAt(QPoint(990, 520)), text.size());
}

TEST(TextView, AfterAResizeTheOldLinesStayUntilTheNewOnesCoverTheView)
{
    ViewFixture f;
    f.view->setPlainText(longParagraph(QStringLiteral("a浦")));
    ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
    f.view->verticalScrollBar()->setValue(3000);
    const std::pair<int, int> wide = f.view->shownRange();
    ASSERT_GT(wide.first, 0);

    // Back to the width laid out before the next turn: nothing is left to do.
    f.view->resize(500, 530);
    f.view->resize(1000, 530);
    EXPECT_TRUE(f.view->isLaidOut());
    EXPECT_EQ(f.view->shownRange(), wide);

    f.view->resize(500, 530);
    EXPECT_FALSE(f.view->isLaidOut());
    EXPECT_EQ(f.view->shownRange(), wide);
    ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
    const std::pair<int, int> narrow = f.view->shownRange();
    EXPECT_GT(narrow.first, 0);
    // Half as wide: half as much text on view.
    EXPECT_NEAR(double(narrow.second - narrow.first) / (wide.second - wide.first), 0.5, 0.1);
}

TEST(TextView, ANewTextNeverShowsTheLinesOfTheTextBefore)
{
    const QString shorter = QStringLiteral("新的内容");
    for (bool resized : {false, true}) {
        SCOPED_TRACE(resized);
        ViewFixture f;
        f.view->setPlainText(longParagraph(QStringLiteral("a浦")));
        f.scheduler.runPending();
        // Lines at a new width are on their way for the old text.
        if (resized)
            f.view->resize(1600, 1130);
        f.view->setPlainText(shorter);
        ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
        f.scheduler.runPending();
        EXPECT_EQ(f.view->shownRange(), std::make_pair(0, int(shorter.size())));
        EXPECT_GT(f.textPixelsFrom(0), 0);
        EXPECT_EQ(f.textPixelsFrom(30), 0);
    }
}

TEST(TextView, AParagraphRunsFromTheSideOfItsFirstStrongLetter)
{
    ViewFixture f;
    const struct {
        QString text;
        bool right;
    } cases[] = {
        {QStringLiteral("公司 12.5%"), false},
        {QStringLiteral("عربي نص 12.5%"), true},
        {QStringLiteral("12.5% 公司"), false},
        {QStringLiteral("12.5% עברית"), true},
        // Only the first paragraph is right to left; the second line stays left.
        {QStringLiteral("عربي\nabc"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        f.view->setPlainText(c.text);
        ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
        EXPECT_EQ(f.textPixelsIn(QRect(0, 0, 500, 24)) > 0, !c.right);
        EXPECT_EQ(f.textPixelsIn(QRect(500, 0, 500, 24)) > 0, c.right);
    }
    EXPECT_GT(f.textPixelsIn(QRect(0, 28, 500, 20)), 0);
    EXPECT_EQ(f.textPixelsIn(QRect(500, 28, 500, 20)), 0);
}

TEST(TextView, TheMouseAndTheKeysSelectAndCopy)
{
    ViewFixture f;
    const QString text = QStringLiteral("公司概况 operating income\r\n第二段");
    f.view->setPlainText(text);
    ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
    QWidget* viewport = f.view->viewport();
    const QPoint first(4, 12);  // the start of the first line

    QTest::mousePress(viewport, Qt::LeftButton, {}, first);
    QTest::mouseMove(viewport, QPoint(4, 30));  // the start of the second line
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(4, 30));
    // A paragraph's end comes out as "\n", as other programs take it.
    const QString copied = QStringLiteral("公司概况 operating income\n第二段");
    EXPECT_EQ(f.view->selectedText(), copied.left(copied.indexOf(u'\n') + 1));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(990, 30));
    EXPECT_EQ(f.view->selectedText(), copied);

    const int income = int(text.indexOf(QStringLiteral("income")));
    const int x = qRound(QFontMetricsF(kFont).horizontalAdvance(text.left(income + 2))) + 4;
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(x, 12));
    EXPECT_EQ(f.view->selectedText(), QStringLiteral("income"));

    QTest::keyClick(f.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("income"));
    QTest::keyClick(f.view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.view->selectionStart(), 0);
    EXPECT_EQ(f.view->selectionEnd(), text.size());
    QTest::keyClick(f.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), copied);
}

// Hidden by its screen, the view lets go of its layouts; shown again, it
// shows the same lines where it stood.
// Left of a short right-to-left line, where it shows no text, a click, a
// drag along the line and a double click all land in that line.
TEST(TextView, BesideAShortRightToLeftLineTheMouseLandsInThatLine)
{
    ViewFixture f;
    // The two right-to-left paragraphs share a piece.
    const QString text = QStringLiteral("abc\nعربي\nنص عربي\nxyz");
    f.view->setPlainText(text);
    ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
    QWidget* viewport = f.view->viewport();
    const int y = qRound(QFontMetricsF(kFont).lineSpacing() * 1.5 + 4);  // the middle of the second line
    const auto inSecondLine = [&] {
        return f.view->selectionStart() >= 4 && f.view->selectionEnd() <= 8;
    };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, y));
    EXPECT_TRUE(inSecondLine()) << f.view->selectionStart();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(10, y));
    QTest::mouseMove(viewport, QPoint(600, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(600, y));
    EXPECT_TRUE(inSecondLine()) << f.view->selectionStart() << " " << f.view->selectionEnd();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, y));
    EXPECT_GE(f.view->selectionStart(), 4);
    EXPECT_LE(f.view->selectionStart(), 8);
    EXPECT_FALSE(f.view->selectedText().contains(u"نص"_qs));
}

TEST(TextView, HiddenItHoldsNoLayoutAndShownAgainItShowsWhereItStood)
{
    ViewFixture f;
    f.view->setPlainText(longParagraph(QStringLiteral("a浦")));
    ASSERT_TRUE(uitest::layOut(f.scheduler, *f.view));
    f.view->verticalScrollBar()->setValue(3000);
    const std::pair<int, int> shown = f.view->shownRange();
    ASSERT_GT(f.view->heldLayouts(), 0u);

    f.view->hide();
    EXPECT_EQ(f.view->heldLayouts(), 0u);
    f.view->show();
    EXPECT_EQ(f.view->verticalScrollBar()->value(), 3000);
    EXPECT_EQ(f.view->shownRange(), shown);
    EXPECT_GT(f.textPixelsFrom(0), 0);
}

TEST(TextView, KeysOtherThanCopySelectAllAndScrollingGoOnToTheScreen)
{
    ViewFixture f;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool kept;
    } keys[] = {
        {Qt::Key_Space, Qt::NoModifier, false},    {Qt::Key_Backspace, Qt::NoModifier, false},
        {Qt::Key_Escape, Qt::NoModifier, false},   {Qt::Key_F5, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false},   {Qt::Key_C, Qt::ControlModifier, true},
        {Qt::Key_A, Qt::ControlModifier, true},    {Qt::Key_Down, Qt::NoModifier, true},
        {Qt::Key_PageDown, Qt::NoModifier, true},  {Qt::Key_End, Qt::ControlModifier, true},
        {Qt::Key_Home, Qt::NoModifier, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // An ignored press goes on to the view's parent, which ignores it too.
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
        QCoreApplication::sendEvent(f.view, &press);
        EXPECT_EQ(press.isAccepted(), k.kept);
    }
}

} // namespace
