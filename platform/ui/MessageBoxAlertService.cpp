#include "platform/ui/MessageBoxAlertService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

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
    box.setText(withLineBreaks(alert.text));

    // One role for all keeps the buttons in the order given.
    QList<QPushButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(box.addButton(title, QMessageBox::AcceptRole));
    box.setDefaultButton(buttons.first());
    // Escape and closing the window: the one button, else the second.
    box.setEscapeButton(buttons.size() == 1 ? buttons.first() : buttons.at(1));

    box.exec();
    static constexpr int results[] = {1, 0, -1};
    const int index = int(buttons.indexOf(box.clickedButton()));
    return results[index >= 0 ? index : (buttons.size() == 1 ? 0 : 1)];
}

} // namespace platform
