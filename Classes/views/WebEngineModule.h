#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>
#include <memory>

class QWidget;

// http or https with a host: the only addresses the web pane loads.
inline bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// The web engine's view of one page as the web pane drives it: a page kept
// off the record (nothing on disk) that refuses main-frame navigations to
// anything but http and https and loads a request for a new window in itself.
class WebPageView {
public:
    virtual ~WebPageView() = default;
    // The engine's view, a child of the parent it was made under.
    virtual QWidget* widget() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
};

// The module that holds the web engine. It is loaded when the first page
// opens, so that a run that never opens one never maps the engine's libraries.
class WebEngineModule {
public:
    virtual ~WebEngineModule() = default;
    // A page view under parent; the callbacks run as each load starts and finishes.
    virtual std::unique_ptr<WebPageView> makePageView(QWidget* parent, std::function<void()> loadStarted,
                                                      std::function<void(bool ok)> loadFinished) = 0;
};

#define QELMAR_WEB_ENGINE_MODULE_IID "org.qelmar.WebEngineModule/1"
Q_DECLARE_INTERFACE(WebEngineModule, QELMAR_WEB_ENGINE_MODULE_IID)
