#include "Classes/tradeui/FastTradeWTWindowController.h"
#include "Classes/views/EUWebView.h"
#include "app/installPlatformServices.h"
#include "app/nuvMacAppDelegate.h"
#include "base/StartUp.h"
#include "platform/AllocatorSettings.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::setUpAllocator();
    // The profile store exists before the application starts; its exit
    // clean-up saves what is pending.
    nuvbase::StartBaseLibrary();
    EUWebView::prepareEngine();
    QApplication app(argc, argv);
    // Only the delegate ends the program; closing a window never does by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    installPlatformServices();
    nuvMacAppDelegate delegate([] { QCoreApplication::quit(); }, ScreenFactory::standard(),
                               FastTradeWTWindowController::maker());
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
