#include "bench/font_measurer_setup.h"

#include "platform/TextWidthCache.h"
#include "platform/ui/FontTextMeasurer.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>

namespace benchsupport {

namespace {

// Makes the application once, then the fonts and the measurer.
template <typename Application>
void install()
{
    static bool installed = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        new Application(argc, argv);
        platform::setUpFonts();
        static platform::FontTextMeasurer measurer;
        platform::TextWidthCache::instance().setMeasurer(&measurer);
        return true;
    }();
    (void)installed;
}

} // namespace

void installFontMeasurer() { install<QGuiApplication>(); }

void installWidgetApplication() { install<QApplication>(); }

bool applicationFontsInPlace() { return QFontInfo(platform::arial(20)).family() == QLatin1String("Liberation Sans"); }

} // namespace benchsupport
