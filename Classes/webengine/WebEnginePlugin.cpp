/*
 * Builds a new EnginePageView under parent on each call; the caller owns the returned page view.
 */
#include "Classes/webengine/WebEnginePlugin.h"

#include "Classes/webengine/EnginePageView.h"

std::unique_ptr<WebPageView> WebEnginePlugin::makePageView(QWidget* parent, std::function<void()> loadStarted,
                                                           std::function<void(bool ok)> loadFinished)
{
    return std::make_unique<EnginePageView>(parent, std::move(loadStarted), std::move(loadFinished));
}
