#pragma once

#include "Classes/views/WebEngineModule.h"

#include <QObject>

// The entry point of the web engine module, found by the pane's loader.
class WebEnginePlugin : public QObject, public WebEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QELMAR_WEB_ENGINE_MODULE_IID)
    Q_INTERFACES(WebEngineModule)
public:
    std::unique_ptr<WebPageView> makePageView(QWidget* parent, std::function<void()> loadStarted,
                                              std::function<void(bool ok)> loadFinished) override;
};
