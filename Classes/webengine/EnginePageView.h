#pragma once

#include "Classes/views/WebEngineModule.h"

class QWebEngineProfile;
class QWebEngineView;

// The page view on Qt WebEngine: an off-the-record profile of its own and a
// view whose page keeps to http and https. Main thread only.
class EnginePageView : public WebPageView {
public:
    EnginePageView(QWidget* parent, std::function<void()> loadStarted, std::function<void(bool ok)> loadFinished);
    ~EnginePageView() override;

    QWidget* widget() const override;
    void load(const QUrl& url) override;
    void back() override;
    void forward() override;
    void reload() override;

private:
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
};
