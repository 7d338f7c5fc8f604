// The keyboard wizard over hqsim's code lists: its columns, hits, selection
// bar, window of rows, keys and mouse, and the pinyin-search answer.
#include "Classes/hq/PyxgResult.h"
#include "tests/ui/header_cell_support.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/ui_support.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::MainViewFixture;

using uitest::distance;

// A pixel counts as blue when it is within distance 2 of pure blue.
bool isBlue(const QImage& image, int x, int y) { return distance(image.pixelColor(x, y), QColor(0, 0, 255)) <= 2; }

// Code lists loaded from hqsim, the grid current, the wizard open on the text.
struct WizardFixture : MainViewFixture {
    // The view is made and its code lists loaded. Dispatching 6004 makes the grid current. Each
    // character of the text is then pressed as a key, which works for digits and capital letters
    // because their Qt key codes equal their Unicode values.
    explicit WizardFixture(const QString& text)
    {
        makeView();
        loadCodeLists();
        dispatch(6004);
        for (QChar c : text)
            press(Qt::Key(c.unicode()));
        wizard = view->euKey();
    }
    // The grab is converted to RGB32 so that pixelColor can be compared directly with plain
    // colours.
    QImage shot() const { return wizard->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QList<state::ProcessInfo> hubHits(const QString& text) const
    {
        QList<state::ProcessInfo> hits;
        // These are the hits the hub itself finds for the text, used as the expected list.
        app.hub->getSearchResult(text, hits);
        return hits;
    }
    // Centre of a visible row, in the wizard.
    static QPoint rowCentre(int slot) { return QPoint(40, EUKey::kTextLineHeight + slot * EUKey::kRowPitch + 9); }

    EUKey* wizard = nullptr;
};

// Each hit becomes "showcode/typeID", so lists compare on order, code and type at once.
QStringList codes(const QList<state::ProcessInfo>& hits)
{
    QStringList list;
    for (const state::ProcessInfo& hit : hits)
        list << hit.showcode + QLatin1Char('/') + QString::number(hit.typeID);
    return list;
}

TEST(KeyboardWizard, TwoColumnsWithEmptyHeaderCells)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    const QList<EUKey::Column>& columns = view.euKey()->columns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns.at(0).identifier, QStringLiteral("code"));
    EXPECT_EQ(columns.at(0).width, 70);
    EXPECT_EQ(columns.at(1).identifier, QStringLiteral("name"));
    EXPECT_EQ(columns.at(1).width, 100);
    for (const EUKey::Column& column : columns)
        EXPECT_FALSE(column.editable);
    uitest::expectHiddenHeaderWithEmptyTitles(*view.euKey()->header(), {70, 100});
    // The wizard keeps the selection from changing through the table, and its rows are 18 high.
    EXPECT_FALSE(EUKey::selectionShouldChange());
    EXPECT_EQ(EUKey::heightOfRow(), 18.0f);
}

TEST(KeyboardWizard, TheHubsHitsInRedWithTheBarBehindTheFirst)
{
    WizardFixture f(QStringLiteral("600"));
    const QList<state::ProcessInfo> expected = f.hubHits(QStringLiteral("600"));
    ASSERT_GT(expected.size(), 1);
    EXPECT_EQ(codes(f.wizard->hits()), codes(expected));
    EXPECT_EQ(f.wizard->selectIndex(), 0);
    EXPECT_EQ(f.wizard->objectValue(QStringLiteral("code"), 1), expected.at(1).showcode);
    EXPECT_EQ(f.wizard->objectValue(QStringLiteral("name"), 1), expected.at(1).gpname);

    const QImage shot = f.shot();
    ASSERT_EQ(shot.size(), QSize(180, 220));
    // The bar at the right edge sits behind the first row, y 20 to 37, so the second row's band at
    // y 50 stays white.
    EXPECT_TRUE(isBlue(shot, 178, 30));
    EXPECT_EQ(shot.pixelColor(178, 50), QColor(Qt::white));
    // Every row shown has red text in its code column and nothing else coloured.
    const qsizetype rows = std::min<qsizetype>(expected.size(), EUKey::kVisibleRows);
    for (int slot = 0; slot < rows; ++slot) {
        int red = 0;
        for (int y = 20 + slot * 20; y < 38 + slot * 20; ++y)
            for (int x = 0; x < 70; ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 120 ? 1 : 0;
            }
        EXPECT_GT(red, 10) << slot;
    }
}

TEST(KeyboardWizard, UpAndDownWrapRound)
{
    WizardFixture f(QStringLiteral("600"));
    const int32_t last = f.wizard->numberOfRows() - 1;
    // Up from row 0 wraps to the last row and scrolls so that it sits at the bottom of a ten-row
    // window. With 25 hits, for example, the last row is 24 and the first visible row is 15.
    f.press(Qt::Key_Up);
    EXPECT_EQ(f.wizard->selectIndex(), last);
    EXPECT_EQ(f.wizard->firstVisibleRow(), std::max(0, last - 9));
    f.press(Qt::Key_Down);
    EXPECT_EQ(f.wizard->selectIndex(), 0);
    EXPECT_EQ(f.wizard->firstVisibleRow(), 0);
}

TEST(KeyboardWizard, TheWindowOfRowsFollowsTheSelectionPastTheTenth)
{
    WizardFixture f(QStringLiteral("6"));
    ASSERT_GT(f.wizard->numberOfRows(), 12);
    // After 12 downs the selection is row 12, and the window shows rows 3 to 12. The bar is
    // therefore in the bottom slot, y 200 to 219: y 199 is not blue, while 200 and 219 are.
    for (int i = 0; i < 12; ++i)
        f.press(Qt::Key_Down);
    EXPECT_EQ(f.wizard->selectIndex(), 12);
    EXPECT_EQ(f.wizard->firstVisibleRow(), 3);
    const QImage shot = f.shot();
    EXPECT_FALSE(isBlue(shot, 178, 199));
    EXPECT_TRUE(isBlue(shot, 178, 200));
    EXPECT_TRUE(isBlue(shot, 178, 219));
}

TEST(KeyboardWizard, ReturnOpensTheChosenStockAndClosesTheWizard)
{
    WizardFixture f(QStringLiteral("600"));
    f.press(Qt::Key_Down);
    const state::ProcessInfo hit = f.wizard->hits().at(1);
    f.stock->calls.clear();
    f.press(Qt::Key_Return);
    // Return asks the stock view for the chosen hit's code and market. The wizard then empties its
    // text and hits, sets its selection to -1, hides itself and gives the focus to the stock view.
    EXPECT_EQ(f.stock->calls.filter(QStringLiteral("getHqData")),
              QStringList{QStringLiteral("getHqData \"%1\" %2 YES").arg(hit.gpcode).arg(hit.setcode)});
    EXPECT_TRUE(f.wizard->text().isEmpty());
    EXPECT_TRUE(f.wizard->hits().isEmpty());
    EXPECT_EQ(f.wizard->selectIndex(), -1);
    EXPECT_FALSE(f.wizard->isVisible());
    EXPECT_FALSE(f.view->keyShowFlag());
    EXPECT_TRUE(f.stock->hasFocus());
}

TEST(KeyboardWizard, ReturnOnACommandGoesToTheTradeDispatcherAndWithoutHitsCloses)
{
    WizardFixture f(QStringLiteral("21"));
    ASSERT_EQ(f.wizard->hits().value(0).typeID, 6100);
    // The first hit for "21" is a command of type 6100. Returning on it raises exactly one alert
    // and closes the wizard.
    f.app.alerts.expect(1);
    f.press(Qt::Key_Return);
    EXPECT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_FALSE(f.view->keyShowFlag());

    // These letters open the wizard again with no hits, and Return then only closes it.
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Y, Qt::Key_Z, Qt::Key_W, Qt::Key_Q})
        f.press(key);
    ASSERT_TRUE(f.view->keyShowFlag());
    EXPECT_TRUE(f.wizard->hits().isEmpty());
    f.press(Qt::Key_Return);
    EXPECT_FALSE(f.view->keyShowFlag());
    EXPECT_FALSE(f.wizard->isVisible());
}

TEST(KeyboardWizard, ADoubleClickOpensTheRowUnderItAndNothingBelowTheLast)
{
    WizardFixture f(QStringLiteral("600"));
    ASSERT_GT(f.wizard->numberOfRows(), 2);
    const state::ProcessInfo hit = f.wizard->hits().at(2);
    // One click selects the row under it, and a double click on the same row opens that stock.
    QTest::mouseClick(f.wizard, Qt::LeftButton, {}, WizardFixture::rowCentre(2));
    EXPECT_EQ(f.wizard->selectIndex(), 2);
    QTest::mouseDClick(f.wizard, Qt::LeftButton, {}, WizardFixture::rowCentre(2));
    EXPECT_EQ(f.stock->calls.filter(QStringLiteral("getHqData")),
              QStringList{QStringLiteral("getHqData \"%1\" %2 YES").arg(hit.gpcode).arg(hit.setcode)});
    EXPECT_FALSE(f.view->keyShowFlag());

    WizardFixture g(QStringLiteral("600000"));
    ASSERT_LT(g.wizard->numberOfRows(), EUKey::kVisibleRows);
    g.stock->calls.clear();
    // With fewer hits than slots, a double click on the bottom slot is below the last row. It
    // opens nothing and leaves the wizard open.
    QTest::mouseDClick(g.wizard, Qt::LeftButton, {}, WizardFixture::rowCentre(EUKey::kVisibleRows - 1));
    EXPECT_TRUE(g.stock->calls.isEmpty());
    EXPECT_TRUE(g.view->keyShowFlag());
}

TEST(KeyboardWizard, APinyinSearchAnswerReplacesTheHitsWithStockHits)
{
    WizardFixture f(QStringLiteral("600"));
    // A pinyin request for "P" is answered by the market simulator and decoded first, giving the
    // expected stock list.
    const state::HqResultData answer = f.app.askMarket(EGetData::getPYXGReq(QStringLiteral("P")));
    PyxgResult result;
    ASSERT_TRUE(EGetData::getPYXGAns(answer, result));
    ASSERT_FALSE(result.STOCK->isEmpty());
    // The answer replaces every hit with one per stock, in order. Each has showcode equal to the
    // code, type 6001 and both parameters -1.
    f.wizard->OnReceiveData(4616, 1, answer);
    ASSERT_EQ(f.wizard->hits().size(), result.STOCK->size());
    for (qsizetype i = 0; i < result.STOCK->size(); ++i) {
        const state::ProcessInfo& hit = f.wizard->hits().at(i);
        EXPECT_EQ(hit.showcode, result.STOCK->at(i).gpcode);
        EXPECT_EQ(hit.gpcode, result.STOCK->at(i).gpcode);
        EXPECT_EQ(hit.setcode, result.STOCK->at(i).setcode);
        EXPECT_EQ(hit.typeID, 6001);
        EXPECT_EQ(hit.paraOne, -1);
        EXPECT_EQ(hit.paraTwo, -1);
    }
}

} // namespace
