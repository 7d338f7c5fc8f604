// The company-data screen in the main view over the real hub and market
// connection against hqsim: the sections of its named test securities, the
// keys through the main view, the way back, and the screenshot.
#include "Classes/views/EUF10.h"
#include "Classes/widgets/CustonTextView.h"
#include "platform/TextCodec.h"
#include "platform/ui/Geometry.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/ui_support.h"
#include "tools/sim/HqMarket.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

struct CompanyDataEndToEndFixture : uitest::MainViewFixture {
    // The clock starts at a fixed market-hours time, so the data hqsim answers with does not
    // depend on when the test runs.
    CompanyDataEndToEndFixture() : MainViewFixture(uitest::startingAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30))))
    {
        ScreenFactory made = factory(journal);
        // The factory is replaced so that the EUF10 the view makes is also kept in f10. Every
        // other screen comes from the journalling factory.
        made.f10 = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return f10 = new EUF10(frame, hub, parent);
        };
        makeView(made);
    }
    void open(const char* code, int market)
    {
        // Function 6006 on the code and market opens the company-data screen. settle lets hqsim's
        // catalogue and first section answers arrive.
        view->getHQProcess(QString::fromLatin1(code), market, 6006, -1, -1);
        settle();
    }
    // hqsim's catalogue and the text of entry i, decoded as the screen must show it.
    QList<sim::HqF10Entry> catalogue(const char* code, int market)
    {
        const sim::Security* security = app.hqsim->market().find(market, code);
        EXPECT_NE(security, nullptr);
        // A missing security fails the EXPECT above and yields an empty list, so the test goes on
        // without a crash.
        return security ? app.hqsim->market().f10Catalogue(*security) : QList<sim::HqF10Entry>{};
    }
    QString section(const sim::HqF10Entry& entry)
    {
        const QByteArray file = app.hqsim->market().f10File(entry.path).value_or(QByteArray());
        // The section is the entry's bytes, at its offset and length in hqsim's file, decoded from
        // GB 18030. A decode failure gives "?", which does not match a real section.
        return platform::TextCodec::decodeGb18030(file.mid(entry.offset, entry.length)).value_or(QStringLiteral("?"));
    }
    int shownLabels() const
    {
        int n = 0;
        for (int i = 0; i < EUF10::kLabelCount; ++i)
            n += f10->titleLabel(i)->geometry().isEmpty() ? 0 : 1;
        return n;
    }

    EUF10* f10 = nullptr;
};

TEST(CompanyDataEndToEnd, TheSectionsOf600000ArriveWholeAndSpaceStepsThroughThem)
{
    CompanyDataEndToEndFixture f;
    f.open("600000", 1);
    const QList<sim::HqF10Entry> entries = f.catalogue("600000", 1);
    // At least four entries are needed, because Space is pressed three times below.
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(f.view->currFunc(), 6006);
    const QList<sim::HqRequestRecord> asked = f.requests(4211);
    ASSERT_EQ(asked.size(), 1);
    const QList<sim::HqRequestRecord> sections = f.requests(4212);
    ASSERT_EQ(sections.size(), 1);
    // The 4212 body holds the entry's path in 80 bytes from byte 12, padded with NULs. From byte
    // 92 come the offset and then the length as int32.
    EXPECT_EQ(sections.first().body.mid(12, 80), entries.first().path.leftJustified(80, '\0'));
    int32_t offsetAndLength[2] = {};
    // memcpy reads the two int32s from a position that may not be aligned.
    std::memcpy(offsetAndLength, sections.first().body.constData() + 92, 8);
    EXPECT_EQ(offsetAndLength[0], entries.first().offset);
    EXPECT_EQ(offsetAndLength[1], entries.first().length);
    EXPECT_EQ(f.f10->textValue(), f.section(entries.first()));
    EXPECT_EQ(f.f10->textView()->toPlainText(), f.section(entries.first()));
    // Never more than 16 labels show, however long hqsim's catalogue is.
    EXPECT_EQ(f.shownLabels(), std::min<int>(16, int(entries.size())));
    EXPECT_EQ(f.f10->titleLabel(0)->text(), platform::TextCodec::decodeGb18030(entries.first().title).value());

    f.press(Qt::Key_Space);
    f.settle();
    EXPECT_EQ(f.f10->selectIndex(), 1);
    EXPECT_EQ(f.requests(4212).size(), 2);
    EXPECT_EQ(f.f10->textView()->toPlainText(), f.section(entries.at(1)));
    f.press(Qt::Key_Space);
    f.settle();
    EXPECT_EQ(f.f10->textView()->toPlainText(), QStringLiteral("暂无数据"));
    f.press(Qt::Key_Space);
    f.settle();
    EXPECT_EQ(f.f10->textView()->toPlainText(), QStringLiteral("<b>x</b>"));
    // One section request when the screen opens plus one for each of the three Space presses.
    EXPECT_EQ(f.requests(4212).size(), 4);
}

TEST(CompanyDataEndToEnd, TheNamedSecuritiesOfHqsim)
{
    CompanyDataEndToEndFixture f;
    f.open(sim::HqMarket::kGbPathCode, 0);
    const QList<sim::HqF10Entry> gb = f.catalogue(sim::HqMarket::kGbPathCode, 0);
    ASSERT_FALSE(gb.isEmpty());
    // The newest section request must name the first entry's path of this security.
    EXPECT_EQ(f.requests(4212).last().body.mid(12, 80), gb.first().path.leftJustified(80, '\0'));
    EXPECT_EQ(f.f10->textValue(), f.section(gb.first()));
    EXPECT_FALSE(f.f10->textValue().isEmpty());

    f.open(sim::HqMarket::kNoSectionsCode, 0);
    EXPECT_EQ(f.f10->textView()->toPlainText(), QStringLiteral("暂无数据"));
    EXPECT_EQ(f.shownLabels(), 0);

    f.open(sim::HqMarket::kManySectionsCode, 1);
    // Twenty sections fill all 16 labels. Index 16 then has no label, yet Space from 15 still
    // moves to it and asks for entry 16's bytes.
    EXPECT_EQ(f.shownLabels(), 16);
    const QList<sim::HqF10Entry> many = f.catalogue(sim::HqMarket::kManySectionsCode, 1);
    ASSERT_EQ(many.size(), 20);
    f.f10->dealSelectedTitleChange(15);
    f.settle();
    f.press(Qt::Key_Space);
    f.settle();
    EXPECT_EQ(f.f10->selectIndex(), 16);
    int32_t offset = 0;
    std::memcpy(&offset, f.requests(4212).last().body.constData() + 92, 4);
    EXPECT_EQ(offset, many.at(16).offset);
    EXPECT_EQ(f.f10->textValue(), f.section(many.at(16)));
}

TEST(CompanyDataEndToEnd, EscapeReturnsToTheGridItWasOpenedFrom)
{
    CompanyDataEndToEndFixture f;
    // The grid is opened first, so Escape has a screen to return to.
    f.dispatch(6004);
    ASSERT_EQ(f.view->currFunc(), 6004);
    f.open("600000", 1);
    ASSERT_EQ(f.view->currFunc(), 6006);
    ASSERT_TRUE(f.f10->hasFocus());
    f.press(Qt::Key_Escape);
    EXPECT_EQ(f.view->currFunc(), 6004);
    EXPECT_FALSE(f.f10->isVisible());
}

TEST(CompanyDataEndToEnd, PictureOfTheCompanyDataOf600000)
{
    CompanyDataEndToEndFixture f;
    f.open("600000", 1);
    // layOut waits until the text view is laid out, so the grabbed picture holds the section text.
    ASSERT_TRUE(uitest::layOut(f.app.scheduler, *f.f10->textView()));
    const QImage picture = f.f10->grab().toImage();
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/f10-600000.png")));
    // The outline of each title: one point left of and above the label.
    const QColor cyan(34, 255, 255);
    for (int i = 0; i < f.shownLabels(); ++i) {
        const QRect label = f.f10->titleLabel(i)->geometry();
        // The cyan outline lies one pixel outside each label, on its left at mid-height and above
        // it at mid-width.
        EXPECT_EQ(picture.pixelColor(label.left() - 1, label.center().y()), cyan) << i;
        EXPECT_EQ(picture.pixelColor(label.center().x(), label.top() - 1), cyan) << i;
    }
}

} // namespace
