#include "Classes/kline/ChartFields.h"

#include "platform/ui/Colours.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace chartfields {

QLabel* makeField(QWidget* parent, qreal pointSize, const QColor& colour, Qt::Alignment alignment)
{
    auto* field = new platform::FittedLabel(parent);
    field->setFont(platform::arial(pointSize));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Window, platform::colours::Background);
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setAutoFillBackground(false);
    field->setAttribute(Qt::WA_TransparentForMouseEvents);
    return field;
}

QComboBox* makePopup(QWidget* parent, const QStringList& items, const QString& placeholder)
{
    auto* popup = new QComboBox(parent);
    popup->addItems(items);
    // The keys stay with the stock screen, which hands them to the chart.
    popup->setFocusPolicy(Qt::NoFocus);
    if (!placeholder.isEmpty()) {
        popup->setPlaceholderText(placeholder);
        popup->setCurrentIndex(-1);
    }
    return popup;
}

void setText(QLabel* field, const QString& text)
{
    if (field->text() == text)
        return;
    field->setText(text);
    // Only a field with a text covers what the chart drew beneath it.
    field->setAutoFillBackground(!text.isEmpty());
}

void setFrame(QWidget* widget, const QRectF& frame)
{
    if (platform::bottomLeftFrame(widget) == frame)
        return;
    platform::setBottomLeftFrame(widget, frame);
    // A pop-up's frame touches a pane border above and a grid line below; the
    // Mac draws its bezel inside the frame, so both lines stay whole there.
    if (qobject_cast<QComboBox*>(widget))
        widget->setMask(QRect(0, 1, widget->width(), std::max(0, widget->height() - 2)));
}

void select(QComboBox* popup, int index)
{
    if (index >= 0 && index < popup->count() && popup->currentIndex() != index)
        popup->setCurrentIndex(index);
}

} // namespace chartfields
