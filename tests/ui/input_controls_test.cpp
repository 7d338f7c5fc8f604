// The shared input controls and the input formatter: what they let through
// and what they report to the screen that owns them.
#include "Classes/shell/CustonComboBox.h"
#include "Classes/widgets/CustomButton.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTableView.h"
#include "Classes/widgets/CustonTextField.h"
#include "Classes/widgets/CustonTextView.h"
#include "Classes/widgets/customTextFieldFormatter.h"
#include "tests/support/ManualScheduler.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using uitest::RecordingFocus;

// One row of the formatter table: the three settings, the text to validate and whether it must be
// accepted.
struct FormatterCase {
    int maxLength;
    bool showDot;
    bool showalpha;
    QString text;
    bool accepted;
};

TEST(InputFormatter, LetsThroughDigitsAndWhatItsSettingsAllow)
{
    const QString fullWidthOne = QStringLiteral("１");
    // Length is capped at maxLength, and 100 sevens pass where 101 fail. A dot passes only with
    // showDot, and at most one of them. Letters pass only with showalpha, while '-' and space
    // never pass. The full-width one is refused under every combination of settings, and empty
    // text is accepted.
    const FormatterCase cases[] = {
        {6, false, false, QStringLiteral("123456"), true},
        {6, false, false, QStringLiteral("1234567"), false},
        {6, false, false, QStringLiteral("12a"), false},
        {100, true, false, QStringLiteral("12.50"), true},
        {100, true, false, QStringLiteral("."), true},
        {100, true, false, QStringLiteral("1.2.3"), false},
        {100, false, true, QStringLiteral("ab12"), true},
        {100, false, true, QStringLiteral("a-1"), false},
        {100, false, true, QStringLiteral("a 1"), false},
        {100, false, false, fullWidthOne, false},
        {6, false, false, fullWidthOne, false},
        {100, true, false, fullWidthOne, false},
        {100, false, true, fullWidthOne, false},
        {100, true, true, fullWidthOne, false},
        {100, false, false, QString(100, u'7'), true},
        {100, false, false, QString(101, u'7'), false},
        {100, false, false, QString(), true},
        {100, false, false, QStringLiteral("1.5"), false},
    };
    for (const FormatterCase& c : cases) {
        // Each case gets a fresh formatter, so no setting carries over from the row before.
        customTextFieldFormatter formatter;
        formatter.setMaxLength(c.maxLength);
        formatter.setShowDot(c.showDot);
        formatter.setShowalpha(c.showalpha);
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(formatter.validate(text, pos), c.accepted ? QValidator::Acceptable : QValidator::Invalid)
            << c.text.toStdString() << " maxLength " << c.maxLength << " dot " << c.showDot << " alpha "
            << c.showalpha;
        // validate only judges the text and never rewrites it.
        EXPECT_EQ(text, c.text);
    }
}

TEST(InputFormatter, ARefusedKeystrokeLeavesTheFieldsText)
{
    CustonTextField field;
    customTextFieldFormatter formatter;
    field.setValidator(&formatter);
    // The 'a' is refused as it is typed, so the digits on either side of it join up.
    QTest::keyClicks(&field, QStringLiteral("12a3"));
    EXPECT_EQ(field.text(), QStringLiteral("123"));
    // Text set by code is not examined.
    field.setText(QStringLiteral("x1"));
    EXPECT_EQ(field.text(), QStringLiteral("x1"));
}

TEST(InputFormatter, TheValueIsTheTextBothWays)
{
    QString value;
    EXPECT_TRUE(customTextFieldFormatter::getObjectValue(value, QStringLiteral("12.5")));
    EXPECT_EQ(value, QStringLiteral("12.5"));
    EXPECT_EQ(customTextFieldFormatter::stringForObjectValue(QStringLiteral("ab")), QStringLiteral("ab"));
}

// A window with two fields, the first of which is under test.
struct TwoFields {
    // The field under test is tagged 5 and reports to the recording delegate, so its records read
    // like "focus 5". The second field gives the focus somewhere else to go.
    explicit TwoFields(CustonTextField* tested) : field(tested)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setFocusDelegate(&delegate);
        field->setTag(5);
    }
    QWidget window;
    CustonTextField* field;
    // The layout made in the constructor parents both fields to the window.
    CustonTextField* other = new CustonTextField;
    RecordingFocus delegate;
};

TEST(InputControls, TheCustomButtonIsAPlainButton)
{
    CustomButton button(QStringLiteral("确定"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.resize(60, 24);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.text(), QStringLiteral("确定"));
    EXPECT_FALSE(button.isCheckable());
}

TEST(InputControls, TheTextFieldReportsFocusFirstAndReturnAndEscapeOnTheirRelease)
{
    TwoFields form(new CustonTextField);
    form.field->setText(QStringLiteral("abc"));
    ASSERT_TRUE(uitest::showActive(form.window));
    form.other->setFocus();
    // Focus moved to the other field, and the calls made so far are cleared, so only the coming
    // focus report is seen.
    form.delegate.calls.clear();

    // The report comes before the field's own focus handling, which selects
    // the text of a field reached by Tab.
    bool selectedAtReport = true;
    // The hook runs when the focus report arrives and notes whether the text was already selected
    // at that moment.
    form.delegate.onFocus = [&](int32_t) { selectedAtReport = form.field->hasSelectedText(); };
    form.field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.delegate.calls, QStringList{QStringLiteral("focus 5")});
    EXPECT_FALSE(selectedAtReport);
    // After the report, the field's own Tab handling has selected the text.
    EXPECT_TRUE(form.field->hasSelectedText());

    form.delegate.calls.clear();
    // Return is reported only when it is released, and Escape in the same way. A letter reports
    // nothing, so the calls are exactly enter then esc.
    QTest::keyPress(form.field, Qt::Key_Return);
    EXPECT_TRUE(form.delegate.calls.isEmpty()) << "nothing on the press";
    QTest::keyRelease(form.field, Qt::Key_Return);
    QTest::keyClick(form.field, Qt::Key_Escape);
    QTest::keyClick(form.field, Qt::Key_A);
    EXPECT_EQ(form.delegate.calls, (QStringList{QStringLiteral("enter 5"), QStringLiteral("esc 5")}));
}

TEST(InputControls, AReleaseWithoutItsPressInTheFieldDoesNothing)
{
    TwoFields form(new CustonTextField);
    ASSERT_TRUE(uitest::showActive(form.window));
    form.field->setFocus();
    form.delegate.calls.clear();

    // The press closed an alert: only the release reaches the field.
    QTest::keyRelease(form.field, Qt::Key_Return);
    // The press went to another widget.
    QTest::keyPress(form.other, Qt::Key_Return);
    QTest::keyRelease(form.field, Qt::Key_Return);
    // The press was taken, then the focus went elsewhere and came back.
    QTest::keyPress(form.field, Qt::Key_Escape);
    form.other->setFocus();
    form.field->setFocus();
    // The focus changes above report focus, so the calls are cleared to leave only what the
    // release does.
    form.delegate.calls.clear();
    QTest::keyRelease(form.field, Qt::Key_Escape);
    // Auto-repeated presses and releases count for nothing.
    QTest::sendKeyEvent(QTest::Press, form.field, Qt::Key_Return, QString(), Qt::NoModifier);
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(form.field, &repeatedRelease);
    EXPECT_TRUE(form.delegate.calls.isEmpty()) << form.delegate.calls.join(u',').toStdString();
    // Only this release, which is not auto-repeated and follows the press sent to the field just
    // before, produces a report.
    QTest::keyRelease(form.field, Qt::Key_Return);
    EXPECT_EQ(form.delegate.calls, QStringList{QStringLiteral("enter 5")});
}

TEST(InputControls, ReturnAndEscapeStayInTheField)
{
    // The parent records presses as the key code and releases as its negative, so any key that
    // escapes the field would show up here.
    struct Parent : QWidget {
        void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
        void keyReleaseEvent(QKeyEvent* event) override { keys << -event->key(); }
        QList<int> keys;
    } parent;
    auto* field = new CustonTextField(&parent);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_B);
    // The list stays empty because the field keeps Return and Escape as well as the letter, and
    // neither Return nor Escape put any text in it.
    EXPECT_TRUE(parent.keys.isEmpty());
    EXPECT_EQ(field->text(), QStringLiteral("b"));
}

TEST(InputControls, TheSecureFieldReportsReturnButNotEscapeAndHidesItsText)
{
    TwoFields form(new CustomSecureTextField);
    // The secure field uses password echo and marks its input as sensitive for input methods.
    EXPECT_EQ(form.field->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.field->inputMethodHints().testFlag(Qt::ImhSensitiveData));
    QTest::keyClick(form.field, Qt::Key_Escape);
    // Escape reports nothing here, unlike in the plain text field.
    EXPECT_TRUE(form.delegate.calls.isEmpty());
    QTest::keyClick(form.field, Qt::Key_Return);
    EXPECT_EQ(form.delegate.calls, QStringList{QStringLiteral("enter 5")});
}

TEST(InputControls, TheComboBoxReportsFocusAndReturnOnThePressAndAddsNoItem)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new CustonComboBox;
    auto* other = new CustonTextField;
    layout->addWidget(box);
    layout->addWidget(other);
    RecordingFocus delegate;
    box->setFocusDelegate(&delegate);
    box->setTag(2);
    // The one item set here is how count later shows whether Return added another.
    box->addItem(QStringLiteral("123456789"));
    ASSERT_TRUE(uitest::showActive(window));
    other->setFocus();
    delegate.calls.clear();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("55"));
    QTest::keyPress(box, Qt::Key_Return);
    // Unlike the text field, the combo box reports enter on the press itself, right after the
    // focus report.
    EXPECT_EQ(delegate.calls, (QStringList{QStringLiteral("focus 2"), QStringLiteral("enter 2")}));
    EXPECT_EQ(box->count(), 1);
    // The typed digits stay in the edit text even though no item was made from them.
    EXPECT_TRUE(box->currentText().endsWith(QStringLiteral("55")));
    QTest::keyRelease(box, Qt::Key_Return);
    // Releasing Return adds no second enter report.
    EXPECT_EQ(delegate.calls.size(), 2);
}

TEST(InputControls, TheTextViewHandsEveryKeyReleaseOnUnchanged)
{
    CustonTextView view;
    RecordingFocus delegate;
    view.setFocusDelegate(&delegate);
    // Each key is sent as a press followed by a release, straight to the view, and each carries
    // its modifiers and text.
    const QList<std::tuple<Qt::Key, Qt::KeyboardModifiers, QString>> keys = {
        {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A")},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")},
        {Qt::Key_F5, Qt::NoModifier, QString()}};
    for (const auto& [key, modifiers, text] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&view, &release);
    }
    // The delegate gets one key-up per release. Each carries the platform key code, the shift
    // state and the characters. None of them turns into an enter report.
    ASSERT_EQ(delegate.keyUps.size(), keys.size());
    EXPECT_EQ(delegate.keyUps[0].keyCode, platform::keycode::A);
    EXPECT_TRUE(delegate.keyUps[0].shift);
    EXPECT_EQ(delegate.keyUps[0].characters, QStringLiteral("A"));
    EXPECT_EQ(delegate.keyUps[1].keyCode, platform::keycode::Return);
    EXPECT_EQ(delegate.keyUps[2].keyCode, platform::keycode::F5);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// Returns the colour of the span whose bounds exactly match start and end, or an invalid QColor if
// there is no such span.
QColor colourOf(const CustonTextView& view, int start, int end)
{
    for (const CustonTextView::Span& span : view.colouredRanges()) {
        if (span.start == start && span.end == end)
            return span.colour;
    }
    return {};
}

TEST(InputControls, TheTextViewColoursTheSelectionLeftBehindAndTheNewOne)
{
    CustonTextView view;
    const QString text = QStringLiteral("平安银行 000001 公司概况");
    view.setPlainText(text);
    // The current selection is coloured blue.
    view.setSelection(0, 4);
    EXPECT_EQ(colourOf(view, 0, 4), QColor(0, 0, 255));
    // A selection given end first is still the span 5 to 11. The span left behind, 0 to 4, turns
    // yellow.
    view.setSelection(11, 5);
    EXPECT_EQ(colourOf(view, 0, 4), QColor(192, 192, 0));
    EXPECT_EQ(colourOf(view, 5, 11), QColor(0, 0, 255));
    // A cursor without a selection colours nothing new; both ranges keep theirs.
    view.setSelection(13, 13);
    EXPECT_EQ(colourOf(view, 0, 4), QColor(192, 192, 0));
    EXPECT_EQ(colourOf(view, 5, 11), QColor(192, 192, 0));
    // Selected again: blue again, the rest of an overlapped range keeps its colour.
    view.setSelection(2, 7);
    EXPECT_EQ(colourOf(view, 0, 2), QColor(192, 192, 0));
    EXPECT_EQ(colourOf(view, 2, 7), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(view, 7, 11), QColor(192, 192, 0));
    EXPECT_EQ(view.colouredRanges().size(), 3);
    // Colouring never changes the text itself.
    EXPECT_EQ(view.toPlainText(), text);

    // New text drops every span and leaves no selection.
    view.setPlainText(QStringLiteral("新的内容"));
    EXPECT_TRUE(view.colouredRanges().isEmpty());
    EXPECT_EQ(view.selectionStart(), view.selectionEnd());
}

// Keeps the clicks a table reports, with the scheduler's time of each.
class RecordingClicks : public QObject, public getTableClickDelegate {
public:
    // The scheduler is held by reference, so it must outlive the recorder. That is why it comes
    // first in TableFixture.
    explicit RecordingClicks(const testkit::ManualScheduler& scheduler) : scheduler_(scheduler) {}
    void getClick(const MouseDown& event) override
    {
        clicks << event;
        times << scheduler_.nowMs();
    }
    QList<MouseDown> clicks;
    QList<int64_t> times;

private:
    const testkit::ManualScheduler& scheduler_;
};

// The members are built in order, scheduler, delegate, model and then table, and destroyed in
// reverse. owner therefore deletes the table before the model it shows and the delegate it reports
// to.
struct TableFixture {
    TableFixture()
    {
        model.setRowCount(5);
        model.setColumnCount(3);
        table->setModel(&model);
        table->setClickDelegate(&delegate);
        table->resize(300, 200);
    }
    testkit::ManualScheduler scheduler;
    RecordingClicks delegate{scheduler};
    QStandardItemModel model;
    CustonTableView* table = new CustonTableView;
    // The table is held by owner so that a test can delete it early with reset while table still
    // names it.
    std::unique_ptr<CustonTableView> owner{table};
};

TEST(TableClicks, APressIsReportedATenthOfASecondLaterWithItsPosition)
{
    TableFixture f;
    const QPoint where(40, 12);
    // The click happens at scheduler time 0. The report must come at exactly 100 ms and carry the
    // viewport position, the global position, the button, the click count and the modifiers.
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, Qt::ShiftModifier, where);
    f.scheduler.advance(99);
    EXPECT_TRUE(f.delegate.clicks.isEmpty());
    f.scheduler.advance(1);
    ASSERT_EQ(f.delegate.clicks.size(), 1);
    EXPECT_EQ(f.delegate.clicks[0].position, QPointF(where));
    EXPECT_EQ(f.delegate.clicks[0].globalPosition, QPointF(f.table->viewport()->mapToGlobal(where)));
    EXPECT_EQ(f.delegate.clicks[0].button, Qt::LeftButton);
    EXPECT_EQ(f.delegate.clicks[0].clickCount, 1);
    EXPECT_EQ(f.delegate.clicks[0].modifiers, Qt::ShiftModifier);
    // A long wait after the report brings no second one.
    f.scheduler.advance(1000);
    EXPECT_EQ(f.delegate.clicks.size(), 1);
}

TEST(TableClicks, ADoubleClickIsReportedTwiceEachAfterItsPress)
{
    TableFixture f;
    const QPoint where(40, 12);
    // As widgets get a double click: press, release, then the second press
    // as a double-click event, and its release.
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, where);
    f.scheduler.advance(30);
    QTest::mouseDClick(f.table->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseRelease(f.table->viewport(), Qt::LeftButton, {}, where);
    f.scheduler.advance(200);
    ASSERT_EQ(f.delegate.clicks.size(), 2);
    // The first press at 0 ms is reported at 100 ms. The double-click press at 30 ms is reported
    // at 130 ms with click count 2. The release in between does not restart the first delay.
    EXPECT_EQ(f.delegate.times, (QList<int64_t>{100, 130}));
    EXPECT_EQ(f.delegate.clicks[0].clickCount, 1);
    EXPECT_EQ(f.delegate.clicks[1].clickCount, 2);
}

TEST(TableClicks, ATableDeletedBeforeItsReportReportsNothing)
{
    TableFixture f;
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, QPoint(40, 12));
    f.scheduler.advance(50);
    // The table is deleted at 50 ms, before its report is due, and the due time then passes
    // without any report.
    f.owner.reset();
    f.scheduler.advance(100);
    EXPECT_TRUE(f.delegate.clicks.isEmpty());
}

TEST(TableClicks, ADelegateThatIsGoneGetsNothing)
{
    TableFixture f;
    auto delegate = std::make_unique<RecordingClicks>(f.scheduler);
    f.table->setClickDelegate(delegate.get());
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, QPoint(40, 12));
    // Once the delegate is destroyed, the table no longer points to it. The fixture's first
    // delegate, which this one replaced, does not get the report either.
    delegate.reset();
    EXPECT_EQ(f.table->clickDelegate(), nullptr);
    f.scheduler.advance(100);
    EXPECT_TRUE(f.delegate.clicks.isEmpty());
}

} // namespace
