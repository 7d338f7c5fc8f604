#include "app/installPlatformServices.h"

#include "platform/AlertService.h"
#include "platform/TextWidthCache.h"
#include "platform/ui/FontTextMeasurer.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBoxAlertService.h"

#include <QLocale>

void installPlatformServices()
{
    // Both live as long as the process: the services keep plain pointers.
    static platform::FontTextMeasurer measurer;
    static platform::MessageBoxAlertService alerts;
    // Calendars and date pickers speak the interface's language; number texts
    // never go through the locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    platform::setUpFonts();
    platform::TextWidthCache::instance().setMeasurer(&measurer);
    platform::AlertService::setInstance(&alerts);
}
