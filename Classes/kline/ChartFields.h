#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;
class QLabel;
class QWidget;

// The K-line chart's text fields and pop-ups. A field shows plain text (names
// come from the server) in "Arial" on black, without border, and lets the
// mouse through to the chart; an empty field paints nothing. A text wider
// than its field is drawn smaller, then cut at its end (platform::FittedLabel):
// a value is never shown as another. Texts and frames
// change only where they differ, so that a drawing pass that sets them asks
// for no further pass.
namespace chartfields {

QLabel* makeField(QWidget* parent, qreal pointSize, const QColor& colour, Qt::Alignment alignment = Qt::AlignLeft);
// A pop-up of the items; with a placeholder it shows that text, which is no item, until its first selection.
QComboBox* makePopup(QWidget* parent, const QStringList& items, const QString& placeholder = {});

void setText(QLabel* field, const QString& text);
// The bottom-left frame in the parent.
void setFrame(QWidget* widget, const QRectF& frame);
// The pop-up on the item; an index it does not hold changes nothing.
void select(QComboBox* popup, int index);

} // namespace chartfields
