// The company-data screen against hqsim's request log and answers built
// here: the opening, the band, the steps and clicks, the answers that count
// and those that do not, a section as long as an answer carries, and the keys.
#include "Classes/hub/EGetData.h"
#include "Classes/views/EUF10.h"
#include "Classes/widgets/CustonTextView.h"
#include "platform/TextCodec.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"
#include "tests/core/hub_test_seam.h"
#include "tests/ui/company_data_support.h"
#include "tests/ui/ui_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using uitest::CompanyDataFixture;
using uitest::catalogueAnswer;
using uitest::sectionAnswer;

const QColor kCyan{34, 255, 255};
const QColor kChosenRed{255, 80, 80};

// Only the key code is set. Every other field of the press keeps its default.
platform::KeyPress key(uint16_t code)
{
    platform::KeyPress press;
    press.keyCode = code;
    return press;
}

// A label's WindowText colour is what the band uses to mark a title: red when chosen, cyan
// otherwise.
QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The entry index a 4212 body asks for, by its offset (100 × index in catalogueAnswer).
int askedEntry(const sim::HqRequestRecord& r)
{
    int32_t offset = 0;
    std::memcpy(&offset, r.body.constData() + 92, 4);
    // catalogueAnswer places entry i at offset 100 i, so dividing gives i back. For example,
    // offset 300 gives entry 3.
    return offset / 100;
}

// The turn repeated in one paragraph as often as 32,767 bytes of GB 18030
// hold, the most one section answer carries.
QString sectionAtTheBound(const QString& turn)
{
    // The count is integer division. "a浦" takes 3 bytes, so it is repeated 10,922 times, which
    // makes 32,766 bytes.
    return turn.repeated(32767 / platform::TextCodec::encodeGb18030(turn).size());
}

// A screen that has opened 600000 (hqsim answered) and then took a
// catalogue of n entries built here.
struct Laid : CompanyDataFixture {
    explicit Laid(int n)
    {
        // hqsim answers this opening with its own catalogue and a first section request. The built
        // catalogue is then fed under the newest request index so that the screen accepts it.
        f10->getF10Data(QStringLiteral("600000"), 1, false);
        settle();
        f10->OnReceiveData(4211, current(), catalogueAnswer(n));
        settle();
        // The minus one counts the section 0 request that the built catalogue caused, so
        // sections() is 1 right after construction.
        before = int(sent(4212).size()) - 1;
    }
    // The 4212 requests sent since the catalogue built here.
    int sections() const { return int(sent(4212).size()) - before; }
    int lastAsked() const { return askedEntry(sent(4212).last()); }
    // The answer to the newest request.
    void answerSection(const QString& text) { f10->OnReceiveData(4212, current(), sectionAnswer(text)); }
    int before = 0;
};

TEST(CompanyData, OpeningNamesTheSecurityAndAsksForItsCatalogueOnly)
{
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload);
        CompanyDataFixture f;
        f.f10->getF10Data(QStringLiteral("600000"), 1, reload);
        f.settle();
        EXPECT_EQ(f.main.calls(), QStringList{QStringLiteral("getTheTitleName \"浦发银行\"")});
        const QList<sim::HqRequestRecord> asked = f.sent(4211);
        ASSERT_EQ(asked.size(), 1);
        // The exact bytes of the catalogue request. Reopening the same security with reload set
        // sends the same body.
        EXPECT_EQ(asked.first().body, QByteArray::fromHex("7310010036303030303000000000"));
        EXPECT_EQ(asked.first().receiver, f.f10->windindex());
        EXPECT_GT(asked.first().requestIndex, 0);
        EXPECT_EQ(f.f10->selectIndex(), 0);
        // hqsim answered; the screen asked for section 0 of what it got.
        ASSERT_EQ(f.sent(4212).size(), 1);
    }
}

TEST(CompanyData, AnotherSecurityEmptiesTheBandAndTextAtOnceTheSameOneKeepsThem)
{
    Laid f(5);
    f.answerSection(QStringLiteral("正文"));
    ASSERT_EQ(f.f10->textView()->toPlainText(), QStringLiteral("正文"));
    // Every later catalogue request is held unanswered. What is checked next is therefore only
    // what the screen does at once.
    f.app.hqsim->addFault({{4211, {}, {}, {}, {}, {}}, {sim::HqFaultAction::hold()}, sim::HqFaultRule::kAlways});

    // Reopening the same security leaves the text and labels as they were.
    f.f10->getF10Data(QStringLiteral("600000"), 1, true);
    EXPECT_EQ(f.f10->textView()->toPlainText(), QStringLiteral("正文"));
    EXPECT_EQ(f.f10->titleLabel(0)->text(), QStringLiteral("节0"));
    EXPECT_EQ(f.f10->titleLabel(4)->geometry().width(), 68);

    // Another security clears the text and every label before any answer comes.
    f.f10->getF10Data(QStringLiteral("000001"), 0, false);
    EXPECT_EQ(f.f10->textView()->toPlainText(), QString());
    for (int i = 0; i < EUF10::kLabelCount; ++i)
        EXPECT_TRUE(f.f10->titleLabel(i)->geometry().isEmpty()) << i;
}

TEST(CompanyData, WithoutAClientStateNothingIsSent)
{
    CompanyDataFixture f;
    EGetDataTestSeam::setClientInfo(*f.app.hub, nullptr);
    f.f10->getF10Data(QStringLiteral("600000"), 1, false);
    f.settle();
    EXPECT_TRUE(f.sent(4211).isEmpty());
}

TEST(CompanyData, FiveEntriesFillTheUpperRowFromTheLeftAndAskForEntryZero)
{
    Laid f(5);
    for (int i = 0; i < EUF10::kLabelCount; ++i) {
        SCOPED_TRACE(i);
        const QLabel* label = f.f10->titleLabel(i);
        if (i >= 5) {
            EXPECT_TRUE(label->geometry().isEmpty());
            continue;
        }
        // Labels are 68 wide and 70 apart, starting at x 221. For example, label 4 starts at 501.
        // The upper row sits at y 569, counted from the bottom.
        EXPECT_EQ(platform::bottomLeftFrame(label), QRectF(221 + 70 * i, 569, 68, 28));
        EXPECT_EQ(label->text(), QStringLiteral("节%1").arg(i));
        EXPECT_EQ(textColour(label), i == 0 ? kChosenRed : kCyan);
    }
    ASSERT_EQ(f.sections(), 1);
    const sim::HqRequestRecord asked = f.sent(4212).at(f.before);
    // A section request is 104 bytes: a 12-byte head, the 80-byte path, then entry 0's offset and
    // length from byte 92.
    ASSERT_EQ(asked.body.size(), 104);
    EXPECT_EQ(asked.body.left(12), QByteArray::fromHex("741001003630303030300000"));
    EXPECT_EQ(asked.body.mid(12, 80), QByteArray("f10/t.txt").leftJustified(80, '\0'));
    EXPECT_EQ(asked.body.mid(92), QByteArray::fromHex("000000000a00000000000000"));

    const QImage picture = f.f10->grab().toImage();
    // x 220 is one pixel left of label 0. y 583 is within the upper row's height.
    const QPoint outline = platform::toQtPoint(QPointF(220, 583), f.f10->height()).toPoint();
    EXPECT_EQ(picture.pixelColor(outline), kCyan);
}

TEST(CompanyData, TwentyEntriesShowSixteenLabelsAndSpaceAndDeleteStepOverAll)
{
    Laid f(20);
    for (int i = 0; i < EUF10::kLabelCount; ++i)
        EXPECT_EQ(platform::bottomLeftFrame(f.f10->titleLabel(i)).y(), i < 8 ? 569 : 539) << i;

    struct Step {
        int from;
        uint16_t code;
        int to;
    };
    // Space from 15 goes to 16, which has no label, so every label then stays cyan. Space from the
    // last entry, 19, wraps to 0, and Backspace from 0 wraps to 19.
    for (const Step& step : {Step{15, platform::keycode::Space, 16}, Step{19, platform::keycode::Space, 0},
                             Step{0, platform::keycode::Backspace, 19}, Step{4, platform::keycode::Space, 5}}) {
        SCOPED_TRACE(step.from);
        f.f10->dealSelectedTitleChange(step.from);
        // The starting selection sends its own request, so the count is taken only after settling.
        f.settle();
        const int count = f.sections();
        f.f10->dealKeyBoardEvent(key(step.code));
        f.settle();
        EXPECT_EQ(f.f10->selectIndex(), step.to);
        // Each step sends exactly one section request, and it asks for the entry stepped to.
        ASSERT_EQ(f.sections(), count + 1);
        EXPECT_EQ(f.lastAsked(), step.to);
        for (int i = 0; i < EUF10::kLabelCount; ++i)
            EXPECT_EQ(textColour(f.f10->titleLabel(i)), i == step.to ? kChosenRed : kCyan) << i;
    }
}

TEST(CompanyData, AClickInTheBandSelectsTheTitleUnderIt)
{
    struct Click {
        qreal x, y;
        int entries;
        int selects;  // -1: nothing
    };
    // The points are paired just inside and just outside the band's edges and label boundaries.
    // The point at 650 falls past the last of five labels.
    const Click clicks[] = {
        {500, 580, 20, 4},  {499, 580, 20, 3},  {222, 580, 20, 0},  {221, 580, 20, -1}, {779, 580, 20, 7},
        {780, 580, 20, -1}, {500, 565, 20, 12}, {500, 566, 20, 4},  {500, 531, 20, 12}, {500, 530, 20, -1},
        {650, 580, 5, -1},  {290, 580, 20, 0},  {291, 580, 20, 1},  {400, 540, 20, 10},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(QStringLiteral("(%1, %2) of %3").arg(c.x).arg(c.y).arg(c.entries).toStdString());
        Laid f(c.entries);
        f.click(c.x, c.y);
        f.settle();
        if (c.selects < 0) {
            // A miss keeps entry 0 selected and sends nothing beyond the first request.
            EXPECT_EQ(f.f10->selectIndex(), 0);
            EXPECT_EQ(f.sections(), 1);
            continue;
        }
        EXPECT_EQ(f.f10->selectIndex(), c.selects);
        // Entry 0 is already selected, so clicking it adds no request. Any other entry adds one.
        EXPECT_EQ(f.sections(), c.selects == 0 ? 1 : 2);
        EXPECT_EQ(f.lastAsked(), c.selects);
    }
}

TEST(CompanyData, ClickingTheSelectedTitleSendsNothing)
{
    Laid f(20);
    f.click(500, 580);
    f.settle();
    ASSERT_EQ(f.sections(), 2);
    // The second point lies in the same label, which is already selected.
    f.click(510, 590);
    f.settle();
    EXPECT_EQ(f.f10->selectIndex(), 4);
    EXPECT_EQ(f.sections(), 2);
}

TEST(CompanyData, SectionTextsShowAsPlainTextAndAnEmptyOneAsNoData)
{
    Laid f(5);
    const struct {
        QString text, shown;
    } cases[] = {
        {QString(), QStringLiteral("暂无数据")},
        {QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")},
        {QStringLiteral("一行\n二行"), QStringLiteral("一行\n二行")},
    };
    for (const auto& c : cases) {
        // textValue keeps the section as sent, even empty, while the view shows the placeholder
        // for it. Markup is shown literally.
        f.answerSection(c.text);
        EXPECT_EQ(f.f10->textView()->toPlainText(), c.shown);
        EXPECT_EQ(f.f10->textValue(), c.text);
    }
}

TEST(CompanyData, ASectionAtTheBoundIsKeptWholeAndItsEndCanBeScrolledTo)
{
    Laid f(5);
    f.window.show();
    const QString sentence = QStringLiteral("报告期内公司营业收入同比增长12.5%,净利润3.2亿元。");
    const QString text = sectionAtTheBound(sentence);
    // Over 32,700 bytes shows that the text nearly fills what one answer can carry.
    ASSERT_GT(platform::TextCodec::encodeGb18030(text).size(), 32700);
    f.answerSection(text);
    CustonTextView* view = f.f10->textView();
    EXPECT_EQ(f.f10->textValue(), text);
    EXPECT_EQ(view->toPlainText(), text);
    ASSERT_TRUE(uitest::layOut(f.app.scheduler, *view));
    f.settle();  // the scroll bar shows on a queued call
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // The end of the shown range reaching the text's length means the last character can be
    // scrolled to, so nothing was cut.
    EXPECT_EQ(view->shownRange().second, text.size());
    // The last sentence selected, as a user would copy it.
    view->setSelection(int(text.size() - sentence.size()), int(text.size()));
    EXPECT_EQ(view->selectedText(), sentence);

    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(f.f10->grab().save(folder + QStringLiteral("/f10-long-section-end.png")));
}

TEST(CompanyData, ALaterSectionNeverShowsTheLinesOfAnEarlierOne)
{
    Laid f(5);
    f.window.show();
    // A section this long is not laid out before the frame changes below.
    f.answerSection(sectionAtTheBound(QStringLiteral("a浦")));
    // F7 while the section is being laid out: its lines at the new width are on their way.
    f.window.resize(1600, 1200);
    f.f10->setFrame(QRectF(0, 0, 1600, 1200));
    CustonTextView* view = f.f10->textView();
    ASSERT_FALSE(view->isLaidOut());
    // Space, and the next section's answer before any turn of the loop; its
    // request goes out under the next number.
    const int asked = f.current() + 1;
    f.f10->dealKeyBoardEvent(key(platform::keycode::Space));
    const QString next = QStringLiteral("第二节");
    f.f10->OnReceiveData(4212, asked, sectionAnswer(next));
    ASSERT_TRUE(uitest::layOut(f.app.scheduler, *view));
    // runPending finishes the queued layout for the old width.
    f.app.scheduler.runPending();
    EXPECT_EQ(view->toPlainText(), next);
    EXPECT_EQ(view->shownRange(), std::make_pair(0, int(next.size())));
    const QImage picture = view->viewport()->grab().toImage();
    EXPECT_GT(uitest::pixelsIn(picture, picture.rect(), platform::colours::QuoteYellow), 0);
    // The yellow text appears only in the top 30 rows, so just the one short line is drawn and
    // none of the earlier section's lines.
    EXPECT_EQ(uitest::pixelsIn(picture, picture.rect().adjusted(0, 30, 0, 0), platform::colours::QuoteYellow), 0);
}

TEST(CompanyData, FailedAnswersAndOtherFunctionsChangeNothing)
{
    Laid f(5);
    f.answerSection(QStringLiteral("正文"));
    const int index = f.current();
    // A failed result (stat 0), an unrelated function 4604, and a failed catalogue of 8. Label 5
    // stays empty, which shows the last one was ignored.
    f.f10->OnReceiveData(4212, index, sectionAnswer(QStringLiteral("别的"), 0));
    f.f10->OnReceiveData(4604, index, sectionAnswer(QStringLiteral("别的")));
    f.f10->OnReceiveData(4211, index, catalogueAnswer(8, 0));
    f.settle();
    EXPECT_EQ(f.f10->textView()->toPlainText(), QStringLiteral("正文"));
    EXPECT_TRUE(f.f10->titleLabel(5)->geometry().isEmpty());
    EXPECT_EQ(f.sections(), 1);
}

TEST(CompanyData, AnEmptyCatalogueShowsNoLabelsAndNoData)
{
    Laid f(5);
    f.answerSection(QStringLiteral("正文"));
    f.f10->getF10Data(QStringLiteral("600000"), 1, false);
    f.settle();
    // An empty catalogue clears the labels and shows the placeholder. Space and a click in the
    // band then send nothing.
    f.f10->OnReceiveData(4211, f.current(), catalogueAnswer(0));
    for (int i = 0; i < EUF10::kLabelCount; ++i)
        EXPECT_TRUE(f.f10->titleLabel(i)->geometry().isEmpty()) << i;
    EXPECT_EQ(f.f10->textView()->toPlainText(), QStringLiteral("暂无数据"));
    const int count = f.sections();
    f.f10->dealKeyBoardEvent(key(platform::keycode::Space));
    f.click(500, 580);
    f.settle();
    EXPECT_EQ(f.sections(), count);
}

TEST(CompanyData, AnOvertakenAnswerIsDropped)
{
    CompanyDataFixture f;
    // Only the first catalogue request is held. Once released, its answer reaches a screen that
    // has already moved to 000001.
    f.app.hqsim->addFault({{4211, {}, {}, {}, {}, {}}, {sim::HqFaultAction::hold()}, 1});
    f.f10->getF10Data(QStringLiteral("600000"), 1, false);
    ASSERT_TRUE(f.app.pump([&] { return f.sent(4211).size() == 1; }));
    // Queued behind the held request until its answer comes.
    f.f10->getF10Data(QStringLiteral("000001"), 0, false);
    f.app.hqsim->releaseHeld();
    ASSERT_TRUE(f.app.pump([&] { return f.sent(4212).size() == 1; }));
    f.settle();

    const QList<sim::HqRequestRecord> catalogues = f.sent(4211);
    ASSERT_EQ(catalogues.size(), 2);
    EXPECT_EQ(catalogues.last().body.mid(4, 6), QByteArray("000001"));
    const QList<sim::HqRequestRecord> sections = f.sent(4212);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections.first().body.mid(4, 6), QByteArray("000001"));
    // The section request follows the second catalogue request by one index, so it was made from
    // the 000001 catalogue and not the dropped one.
    EXPECT_EQ(sections.first().requestIndex, catalogues.last().requestIndex + 1);
    const QList<state::F10Title_Unit> shown = f.f10->titleValue();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(f.f10->titleLabel(0)->text(), shown.first().sTitle);
    EXPECT_TRUE(f.f10->textView()->toPlainText().contains(QStringLiteral("000001")));
    EXPECT_FALSE(f.f10->textView()->toPlainText().contains(QStringLiteral("600000")));
}

TEST(CompanyData, EveryTitleOfTheSimulatorsCatalogueShowsWhole)
{
    CompanyDataFixture f;
    f.window.show();
    f.f10->getF10Data(QStringLiteral("600000"), 1, false);
    f.settle();
    const QList<state::F10Title_Unit> shown = f.f10->titleValue();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(f.f10->titleLabel(0)->text(), QStringLiteral("最新提示"));
    const QImage band = f.f10->grab().toImage();
    for (int i = 0; i < std::min<int>(16, int(shown.size())); ++i) {
        const QLabel* label = f.f10->titleLabel(i);
        // Each title must fit its label's contents width, measured in the label's font.
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        // The picture: the title's last pixels stand clear of the label's right edge.
        const QRect frame = label->geometry();
        const QColor colour = textColour(label);
        int rightmost = -1;
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                if (band.pixelColor(x, y) == colour)
                    rightmost = std::max(rightmost, x);
        EXPECT_GT(rightmost, frame.left()) << i;
        // The rightmost pixel in the text colour must stand at least two pixels clear of the
        // label's right edge, so no glyph is cut.
        EXPECT_LT(rightmost, frame.right() - 1) << i << " " << label->text().toStdString();
    }
}

TEST(CompanyData, EachKeyActsOnceWhateverHasTheFocus)
{
    Laid f(20);
    f.f10->dealKeyBoardEvent(key(platform::keycode::Space));
    // A press with its release acts once, moving to entry 1.
    f.f10->getKeyUp(key(platform::keycode::Space));
    f.settle();
    EXPECT_EQ(f.f10->selectIndex(), 1);
    EXPECT_EQ(f.sections(), 2);

    // A release whose press went elsewhere.
    f.f10->getKeyUp(key(platform::keycode::Space));
    f.settle();
    EXPECT_EQ(f.f10->selectIndex(), 2);
    EXPECT_EQ(f.sections(), 3);

    // Through the text view: its release comes to getKeyUp.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // A release sent to the text view reaches getKeyUp and moves to entry 3.
    QCoreApplication::sendEvent(f.f10->textView(), &release);
    f.settle();
    EXPECT_EQ(f.f10->selectIndex(), 3);
}

TEST(CompanyData, EscapeGoesBackF5OpensTheStockScreenOtherKeysDoNothing)
{
    Laid f(5);
    // With 6004 as the saved function, Escape goes back to it and F5 opens 6001. Return, Left and
    // F10 call nothing and send no section request.
    f.app.hub->setBakFunc(6004);
    f.main.clearCalls();
    for (uint16_t code : {platform::keycode::Escape, platform::keycode::F5, platform::keycode::Return,
                          platform::keycode::Left, platform::keycode::F10})
        f.f10->dealKeyBoardEvent(key(code));
    f.settle();
    EXPECT_EQ(f.main.calls(), QStringList({QStringLiteral("getHQProcess \"600000\" 1 6004 -1 -1"),
                                           QStringLiteral("getHQProcess \"600000\" 1 6001 -1 -1")}));
    EXPECT_EQ(f.sections(), 1);
    EXPECT_EQ(f.f10->selectIndex(), 0);
}

TEST(CompanyData, ThePlainScreenHasNoRouterIndexAndSendsNothing)
{
    QWidget window;
    window.resize(1000, 600);
    // Built without a hub, the screen has router index 0. It records the code it is given but
    // shows no text.
    EUF10 plain(QRectF(0, 0, 1000, 600), &window);
    EXPECT_EQ(plain.windindex(), 0);
    plain.getF10Data(QStringLiteral("600000"), 1, false);
    EXPECT_EQ(plain.gpcode(), QStringLiteral("600000"));
    EXPECT_EQ(plain.textView()->toPlainText(), QString());
}

} // namespace
