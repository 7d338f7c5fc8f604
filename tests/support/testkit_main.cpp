/*
 * Runs the Google Test suite under a QApplication. It first gives the environment defaults for the
 * offscreen platform and the source and resource folders, leaving any value already set. It also
 * switches QStandardPaths to test mode.
 */
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions()
{
    return QELMAR_LSAN_SUPPRESSIONS_TEXT;
}

namespace {

void setDefault(const char* name, const QByteArray& value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

} // namespace

int main(int argc, char** argv)
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("QELMAR_SOURCE_DIR", QELMAR_TEST_SOURCE_DIR);
    setDefault("QELMAR_RESOURCE_DIR", QELMAR_TEST_RESOURCE_DIR);
    // Keep every test away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
