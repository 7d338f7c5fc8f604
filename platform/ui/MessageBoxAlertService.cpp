#include "platform/ui/MessageBoxAlertService.h"

#include "platform/ShownText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace platform {

namespace {

// What a window manager puts beside an alert's title in its title bar: the
// window's icon, three buttons and their padding. Openbox shows "提示" whole
// from a width of 130 and "交易确认" from about 155: some 110 beside the title.
constexpr int kTitleBarDecorations = 120;

// The text gets as much room on its right as Qt leaves on its left (where an
// icon would stand), and the box is never narrower than its title and the
// title bar's decorations need: a narrow box would show the title as "…".
void fitTextAndTitle(QMessageBox& box, const QString& title)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox"));
    QLayout* layout = box.layout();
    if (!label || !buttons || !layout)
        return;
    const QMargins margins = layout->contentsMargins();
    layout->activate();
    label->setContentsMargins(0, 0, std::max(0, label->x() - margins.right()), 0);
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarDecorations;
    buttons->setMinimumWidth(titleWidth - margins.left() - margins.right());
}

// An alert may quote a server's message of any length, and the box lays its
// text out on every show and resize: a long text shows its start and its end
// (where an alert's own closing words stand) around "…", as many characters
// as a screen shows of one text.
QString shownAlertText(const QString& text)
{
    if (text.size() <= kMaxShownText)
        return text;
    const qsizetype half = kMaxShownText / 2;
    QString shown = leadingCharacters(text, half - 1).toString();
    shown += QChar(0x2026);
    shown += trailingCharacters(text, half);
    return shown;
}

// Alerts mark line breaks with "\r" (and now and then "\r\n").
QString withLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

int MessageBoxAlertService::show(const Alert& alert)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(alert.title);
    // Texts may come from a server: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(withLineBreaks(shownAlertText(alert.text)));

    // One role for all keeps the buttons in the order given.
    QList<QPushButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(box.addButton(title, QMessageBox::AcceptRole));
    box.setDefaultButton(buttons.first());
    // Escape and closing the window: the one button, else the second.
    box.setEscapeButton(buttons.size() == 1 ? buttons.first() : buttons.at(1));
    fitTextAndTitle(box, alert.title);

    box.exec();
    static constexpr int results[] = {1, 0, -1};
    const int index = int(buttons.indexOf(box.clickedButton()));
    return results[index >= 0 ? index : (buttons.size() == 1 ? 0 : 1)];
}

} // namespace platform
