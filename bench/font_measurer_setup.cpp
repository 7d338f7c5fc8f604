#include "bench/font_measurer_setup.h"

#include "platform/TextWidthCache.h"
#include "platform/ui/FontTextMeasurer.h"
#include "platform/ui/Fonts.h"

#include <QGuiApplication>

namespace benchsupport {

void installFontMeasurer()
{
    static bool installed = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        platform::setUpFonts();
        static platform::FontTextMeasurer measurer;
        platform::TextWidthCache::instance().setMeasurer(&measurer);
        return true;
    }();
    (void)installed;
}

} // namespace benchsupport
