#include "Classes/webengine/EnginePageView.h"

#include <QLoggingCategory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The module links no library of the client; the pane's messages keep their category.
Q_LOGGING_CATEGORY(lcWeb, "qelmar.ui", QtWarningMsg)

// Refuses main-frame navigations to anything but http and https (a link to
// "file:///…" for instance), and loads a request for a new window in itself.
class PanePage : public QWebEnginePage {
public:
    PanePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
    {
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            // No window is made: the request is not opened in a page of its own.
            if (isWebAddress(request.requestedUrl()))
                load(request.requestedUrl());
            else
                qCDebug(lcWeb, "web pane: a new window for an address that is not http or https was dropped");
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/, bool isMainFrame) override
    {
        if (!isMainFrame || isWebAddress(url))
            return true;
        qCDebug(lcWeb, "web pane: a navigation to an address that is not http or https was refused");
        return false;
    }
};

} // namespace

EnginePageView::EnginePageView(QWidget* parent, std::function<void()> loadStarted,
                               std::function<void(bool ok)> loadFinished)
{
    // Made without a storage name: off the record, nothing kept on disk.
    profile_ = new QWebEngineProfile(parent);
    view_ = new QWebEngineView(parent);
    auto* page = new PanePage(profile_, view_);
    view_->setPage(page);
    QObject::connect(page, &QWebEnginePage::loadStarted, view_, std::move(loadStarted));
    QObject::connect(page, &QWebEnginePage::loadFinished, view_, std::move(loadFinished));
}

EnginePageView::~EnginePageView()
{
    // The page goes with the view, and must go before its profile.
    delete view_;
    delete profile_;
}

QWidget* EnginePageView::widget() const { return view_; }

void EnginePageView::load(const QUrl& url) { view_->load(url); }

void EnginePageView::back() { view_->back(); }

void EnginePageView::forward() { view_->forward(); }

void EnginePageView::reload() { view_->reload(); }
