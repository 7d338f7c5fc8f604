// The client without its web engine module: the market side starts and runs,
// the engine's libraries are never mapped, and the web pane says what is
// missing.
#include "Classes/views/EUGrid.h"
#include "Classes/views/EUWebView.h"
#include "tests/app/app_support.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

TEST(WithoutTheWebModule, TheMarketSideRunsAndTheWebPaneSaysTheEngineIsMissing)
{
    LaunchedApp::Options options;
    options.standIns = true;
    LaunchedApp f(options);
    qputenv("QELMAR_WEB_MODULE", QFile::encodeName(f.folder.root() + QStringLiteral("/no-such-module.so")));
    f.launch();
    f.button(QStringLiteral("独立行情"))->click();
    ASSERT_TRUE(f.pump([&] { return f.app->window() != nullptr; }));
    EUMainView& view = f.mainView();
    auto* grid = static_cast<EUGrid*>(view.euGrid());
    ASSERT_TRUE(f.pump([&] { return grid->shownRows() > 0; }));

    view.getHQProcess(QStringLiteral("http://127.0.0.1:9/index.html"), -1, 6007, -1, -1);
    auto* web = static_cast<EUWebView*>(view.webView());
    EXPECT_TRUE(web->isVisible());
    // The module is looked for once the pane has been painted.
    ASSERT_TRUE(f.pump([&] { return web->tipField()->text() == EUWebView::kNoEngineTip; }));
    EXPECT_EQ(web->webView(), nullptr);
    EXPECT_FALSE(engineMapped());

    // Back on the quote grid, the next page comes from the market server.
    view.getHQProcess(QString(), -1, 6004, -1, -1);
    const QString firstCode = grid->gridArray().value(0).gpcode;
    grid->showNextPage();
    ASSERT_TRUE(f.pump([&] { return grid->shownRows() > 0 && grid->gridArray().value(0).gpcode != firstCode; }));
}

} // namespace
