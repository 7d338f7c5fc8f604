#include "app/installPlatformServices.h"
#include "platform/AlertService.h"
#include "platform/TextWidthCache.h"
#include "platform/ui/MessageBoxAlertService.h"

#include <gtest/gtest.h>

TEST(PlatformServices, TextsHaveWidthsAndAlertsAreMessageBoxes)
{
    installPlatformServices();
    EXPECT_GT(platform::TextWidthCache::instance().width(QStringLiteral("浦发银行"), QStringLiteral("Arial"), 12), 0);
    EXPECT_NE(dynamic_cast<platform::MessageBoxAlertService*>(&platform::AlertService::instance()), nullptr);
    platform::TextWidthCache::instance().setMeasurer(nullptr);
    platform::AlertService::setInstance(nullptr);
}
