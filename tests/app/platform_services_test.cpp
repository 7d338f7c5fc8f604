#include "app/installPlatformServices.h"
#include "platform/AlertService.h"
#include "platform/TextWidthCache.h"
#include "platform/ui/MessageBoxAlertService.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <gtest/gtest.h>

TEST(PlatformServices, TextsHaveWidthsAlertsAreMessageBoxesAndCalendarsSpeakChinese)
{
    const QLocale before;
    installPlatformServices();
    EXPECT_GT(platform::TextWidthCache::instance().width(QStringLiteral("浦发银行"), QStringLiteral("Arial"), 12), 0);
    EXPECT_NE(dynamic_cast<platform::MessageBoxAlertService*>(&platform::AlertService::instance()), nullptr);
    QDateEdit picker;
    picker.setCalendarPopup(true);
    const QLocale shown = picker.calendarWidget()->locale();
    EXPECT_EQ(shown.monthName(12), QStringLiteral("十二月"));
    EXPECT_EQ(shown.dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    // Number texts do not follow it.
    EXPECT_EQ(QString::number(1234.5, 'f', 2), QStringLiteral("1234.50"));
    EXPECT_EQ(QString::asprintf("%.2f", 1234.5), QStringLiteral("1234.50"));
    platform::TextWidthCache::instance().setMeasurer(nullptr);
    platform::AlertService::setInstance(nullptr);
    QLocale::setDefault(before);
}
