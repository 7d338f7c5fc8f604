// The application's windows are checked on an offscreen screen of 800 x 600,
// chosen before the test kit's main makes the application.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool screenChosen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=" QELMAR_OFFSCREEN_CONFIG));
    return true;
}();

} // namespace
