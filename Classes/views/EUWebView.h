#pragma once

#include "Classes/widgets/WebScreen.h"

#include <QUrl>
#include <memory>

class QLabel;
class QPushButton;
class WebEngineModule;
class WebPageView;

// The web page pane: a web view under a tool bar with "后退", "前进", "刷新",
// "关闭" and a loading tip. Only http and https addresses are loaded; a page's
// request for a new window loads in the pane itself. The web view, and with it
// the engine, is made at the first page from the web engine module, so that a
// launch that never opens a page never loads the engine; from then on it
// stays, and its history spans every page shown. Its profile keeps nothing on
// disk. Without the module the tip says so and the pane stays empty. Main
// thread only.
//
// The engine's start holds the main thread for a tenth of a second or more,
// so the first page waits until the pane has been painted with its loading
// tip; then the module is loaded and the engine started. An address asked
// for meanwhile replaces the waiting one; hiding the pane drops it, so that
// nothing loads unseen.
class EUWebView : public WebScreen {
    Q_OBJECT
public:
    static constexpr qreal kToolBarHeight = 20;
    static constexpr int kTipClearMs = 500;
    static inline const QString kNoEngineTip = QStringLiteral("未安装网页组件,无法显示网页");

    // Call before the application object exists: what the engine needs of
    // the application at its start (see the definition), and no sandbox when
    // the program runs as root.
    static void prepareEngine();
    // http or https with a host.
    static bool isWebAddress(const QUrl& url);

    // The plain view: no hub, no router index.
    explicit EUWebView(const QRectF& frame, QWidget* parent = nullptr);
    EUWebView(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);
    ~EUWebView() override;

    void setFrame(const QRectF& frame) override;
    // Loads the address when it is a strict http or https URL; anything else
    // leaves the page and the tip as they are.
    void showWeb(const QString& url) override;
    // By tag: 0 back, 1 forward, 2 reload, 3 close (the main view's view 6008).
    void buttonClick(int tag);

    // The engine's view; nullptr before the first page, and without the module.
    QWidget* webView() const;
    QWidget* toolView() const { return toolView_; }
    QPushButton* button(int tag) const;
    QLabel* tipField() const { return tipField_; }

protected:
    // White: the tool bar draws nothing, so this shows around its buttons.
    // Starts loading the module when a first page waits.
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void makeWebView(WebEngineModule* module);
    // Makes the engine's view from the module and loads the waiting address into it.
    void startEngine(WebEngineModule* module);
    void loadStarted();
    void loadFinished(bool ok);
    void clearTips();

    QPushButton* backButton_ = nullptr;
    QPushButton* forwardButton_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* tipField_ = nullptr;
    std::unique_ptr<WebPageView> webView1_;
    QUrl waitingUrl_;  // the newest address asked for before the engine's view exists
    bool moduleLoading_ = false;
    QWidget* toolView_ = nullptr;
    QRectF viewRect_;
};
