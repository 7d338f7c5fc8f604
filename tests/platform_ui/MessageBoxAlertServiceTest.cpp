#include "platform/ModalGate.h"
#include "platform/ShownText.h"
#include "platform/ui/MessageBoxAlertService.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Seen {
    QString title;
    QStringList buttons;       // in the box's order
    QStringList leftToRight;   // as laid out on screen
    QString labelText;
    int labelLines = 0;
    bool gateOpen = false;
};

// Shows one alert through the real message box; once the box is up, notes
// what it shows and then acts on it (click, key, close).
class MessageBoxAlertServiceTest : public ::testing::Test {
protected:
    int runWith(const platform::Alert& alert, std::function<void(QMessageBox*)> act)
    {
        std::function<void()> poll = [&, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                QTimer::singleShot(5, poll);
                return;
            }
            seen.title = box->windowTitle();
            QList<QAbstractButton*> ordered = box->buttons();
            for (QAbstractButton* b : ordered)
                seen.buttons.append(b->text());
            std::sort(ordered.begin(), ordered.end(), [box](QAbstractButton* a, QAbstractButton* b) {
                return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
            });
            for (QAbstractButton* b : ordered)
                seen.leftToRight.append(b->text());
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                seen.labelText = label->text();
                seen.labelLines = qRound(double(label->height()) / label->fontMetrics().lineSpacing());
            }
            seen.gateOpen = platform::ModalGate::instance().isOpen();
            act(box);
        };
        QTimer::singleShot(0, poll);
        return service.run(alert);
    }

    static QAbstractButton* button(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    platform::MessageBoxAlertService service;
    Seen seen;
    const QStringList okCancel{QStringLiteral("确定"), QStringLiteral("取消")};
};

TEST_F(MessageBoxAlertServiceTest, ShowsTitleAndButtonsInOrder)
{
    runWith({QStringLiteral("提示"), QStringLiteral("你确定要退出交易系统吗？"), okCancel},
            [](QMessageBox* box) { box->buttons().first()->click(); });
    EXPECT_EQ(seen.title, QStringLiteral("提示"));
    EXPECT_EQ(seen.buttons, okCancel);
    EXPECT_EQ(seen.leftToRight, okCancel);
    EXPECT_TRUE(seen.gateOpen);
    EXPECT_FALSE(platform::ModalGate::instance().isOpen());
}

struct AnswerCase {
    const char* name;
    QStringList buttons;
    std::function<void(QMessageBox*)> act;
    int expected;
};

TEST_F(MessageBoxAlertServiceTest, AnswersFollowTheButtonPressed)
{
    const QStringList three{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("退出交易")};
    auto click = [](QString text) {
        return [text](QMessageBox* box) { button(box, text)->click(); };
    };
    auto key = [](Qt::Key k) { return [k](QMessageBox* box) { QTest::keyClick(box, k); }; };
    const AnswerCase cases[] = {
        {"first button", okCancel, click(QStringLiteral("确定")), 1},
        {"second button", okCancel, click(QStringLiteral("取消")), 0},
        {"Escape, two buttons", okCancel, key(Qt::Key_Escape), 0},
        {"Return takes the first", okCancel, key(Qt::Key_Return), 1},
        {"closing, two buttons", okCancel, [](QMessageBox* box) { box->close(); }, 0},
        {"closing, one button", {QStringLiteral("确定")}, [](QMessageBox* box) { box->close(); }, 1},
        {"Escape, one button", {QStringLiteral("确定")}, key(Qt::Key_Escape), 1},
        {"third button", three, click(QStringLiteral("退出交易")), -1},
        {"second of three", three, click(QStringLiteral("否")), 0},
        {"Escape, three buttons", three, key(Qt::Key_Escape), 0},
    };
    for (const AnswerCase& c : cases) {
        seen = {};
        EXPECT_EQ(runWith({QStringLiteral("提示"), QStringLiteral("x"), c.buttons}, c.act), c.expected) << c.name;
        EXPECT_EQ(seen.buttons, c.buttons) << c.name;
    }
}

TEST_F(MessageBoxAlertServiceTest, CarriageReturnShowsAsALineBreak)
{
    runWith({QStringLiteral("提示"), QStringLiteral("委托已提交\r合同号:1234"), {QStringLiteral("确定")}},
            [](QMessageBox* box) { box->close(); });
    EXPECT_EQ(seen.labelText, QStringLiteral("委托已提交\n合同号:1234"));
    EXPECT_EQ(seen.labelLines, 2);
}

// The first and last columns with text ink (dark pixels) above the buttons.
std::pair<int, int> inkColumns(const QImage& image, int bottom)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(MessageBoxAlertServiceTest, TheTextHasAsMuchRoomOnItsRightAsOnItsLeft)
{
    const QString text = QStringLiteral("请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   工商银行\r"
                                        "转入金额:   100 元\r");
    QImage shown;
    int buttonsTop = 0;
    runWith({QStringLiteral("转帐提示"), text, okCancel}, [&](QMessageBox* box) {
        shown = box->grab().toImage();
        buttonsTop = box->buttons().first()->mapTo(box, QPoint()).y();
        box->close();
    });
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(shown.save(QStringLiteral(QELMAR_SCREENS_DIR "/alert-transfer.png")));
    const auto [first, last] = inkColumns(shown, buttonsTop);
    ASSERT_LT(first, last);
    const int leftRoom = first;
    const int rightRoom = shown.width() - 1 - last;
    EXPECT_GE(rightRoom, leftRoom - 3) << "text from " << first << " to " << last << " in " << shown.width();
}

TEST_F(MessageBoxAlertServiceTest, ANarrowAlertLeavesItsTitleBarRoomForTheWholeTitle)
{
    struct Case {
        QString title, text;
    };
    const Case cases[] = {{QStringLiteral("提示"), QStringLiteral("请输入帐号")},
                          {QStringLiteral("交易确认"), QStringLiteral("好")},
                          {QStringLiteral("连接确认"), QStringLiteral("x")}};
    for (const Case& c : cases) {
        int width = 0;
        QFont titleFont;
        runWith({c.title, c.text, {QStringLiteral("确定")}}, [&](QMessageBox* box) {
            width = box->width();
            titleFont = box->font();
            box->close();
        });
        titleFont.setBold(true);
        // The window manager's title bar holds the title beside the window's
        // icon and three buttons: openbox needs some 110 points beside the
        // title, and showed "…" over boxes of 104 and 124 around "提示".
        EXPECT_GE(width - QFontMetrics(titleFont).horizontalAdvance(c.title), 110) << c.title.toStdString();
    }
}

// A server's message quoted whole shows its start and the alert's own closing
// words, within what a screen shows of one text; a text within it is shown whole.
TEST_F(MessageBoxAlertServiceTest, ALongTextShowsItsStartAndItsEnd)
{
    const QString opening = QStringLiteral("委托未完成,原因:\r");
    const QString closing = QStringLiteral("\r\r请在当日委托中查看委托状态!");
    const QString message = QStringLiteral("A浦").repeated(500000);
    const QString whole = opening + message.first(platform::kMaxShownText - opening.size() - closing.size()) + closing;
    const struct Case {
        const char* name;
        QString text;
        bool whole;
    } cases[] = {{"at the bound", whole, true}, {"a long message", opening + message + closing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen = {};
        runWith({QStringLiteral("提示"), c.text, {QStringLiteral("确定")}}, [](QMessageBox* box) { box->close(); });
        const QString shown = QString(seen.labelText).replace(u'\n', u'\r');
        if (c.whole) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_LE(shown.size(), platform::kMaxShownText);
        EXPECT_TRUE(shown.startsWith(opening + QStringLiteral("A浦"))) << shown.left(40).toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("A浦") + closing)) << shown.right(40).toStdString();
        EXPECT_EQ(shown.count(QChar(0x2026)), 1);
    }
}

TEST_F(MessageBoxAlertServiceTest, TextIsNeverReadAsMarkup)
{
    runWith({QStringLiteral("提示"), QStringLiteral("<b>错误</b>"), {QStringLiteral("确定")}},
            [](QMessageBox* box) {
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                box->close();
            });
    EXPECT_EQ(seen.labelText, QStringLiteral("<b>错误</b>"));
}

} // namespace
