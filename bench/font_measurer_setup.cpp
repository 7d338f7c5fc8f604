#include "bench/font_measurer_setup.h"

#include "platform/TextWidthCache.h"
#include "platform/ui/FontTextMeasurer.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace benchsupport {

namespace {

// The client state and cache folders a benchmark makes go to a folder of the
// run's own, removed at its end, never into the user's application folder.
void useThrowawayDataFolder()
{
    static QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
}

// Makes the application once, then the fonts and the measurer.
template <typename Application>
void install()
{
    static bool installed = [] {
        useThrowawayDataFolder();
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
