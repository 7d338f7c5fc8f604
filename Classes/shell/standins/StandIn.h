/*
 * Wraps a screen role so that each call a subclass passes to called() is stored as one
 * space-separated line. That line is drawn after the class name, over the role's own drawing, in
 * the top-left corner.
 */
#pragma once

#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"

#include <QPainter>
#include <QString>
#include <QStringList>

// A screen that is not built yet: black, naming its class and its last call.
template <typename Role>
class StandIn : public Role {
public:
    // The class name comes first. All other arguments go to Role's constructor unchanged.
    template <typename... Args>
    explicit StandIn(const QString& className, Args&&... args)
        : Role(std::forward<Args>(args)...), className_(className)
    {
    }

    const QString& lastCall() const { return lastCall_; }

protected:
    // Keeps the call, as "getTheData 6 14", and shows it.
    template <typename... Values>
    void called(const QString& name, const Values&... values)
    {
        QStringList parts{name};
        (parts.append(text(values)), ...);
        lastCall_ = parts.join(QLatin1Char(' '));
        this->update();
    }

    void drawRect(QPainter& painter, const QRectF& dirty) override
    {
        // The role draws first so the text lies on top, inset 8 on each side and 3 at the top.
        Role::drawRect(painter, dirty);
        painter.setPen(platform::colours::Flat);
        painter.setFont(platform::arial(11));
        painter.drawText(this->rect().adjusted(8, 3, -8, 0), Qt::AlignLeft | Qt::AlignTop,
                         lastCall_.isEmpty() ? className_ : className_ + QLatin1Char(' ') + lastCall_);
    }

private:
    // An empty string shows as two quote marks so the argument still appears. For QString and
    // bool, these non-template overloads win over the template on equally good matches.
    static QString text(const QString& value) { return value.isEmpty() ? QStringLiteral("\"\"") : value; }
    static QString text(bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); }
    template <typename Number>
    static QString text(Number value) { return QString::number(value); }

    QString className_;
    QString lastCall_;
};
