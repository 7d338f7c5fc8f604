#include "Classes/views/EUWebView.h"

#include "Classes/views/WebEngineLoader.h"
#include "Classes/views/WebEngineModule.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/Logging.h"
#include "platform/Scheduler.h"
#include "platform/ui/Geometry.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <unistd.h>
#include <utility>

namespace {

const QString kLoadingTip = QStringLiteral("正在加载页面数据......");
const QString kLoadedTip = QStringLiteral("页面加载完成");

} // namespace

void EUWebView::prepareEngine()
{
    // The engine needs the OpenGL context every context shares with, which
    // Qt makes only at the application's start and only when asked before
    // it; without it the engine cannot start. The pane's view draws with Qt
    // Quick's software renderer, so that the client's windows stay raster
    // windows: composed through OpenGL, the main window would be made anew
    // at the first page and drawn through the OpenGL renderer (a software
    // one without a graphics card) at every repaint.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QUICK_BACKEND", "software");
    // The engine's sandbox cannot start as root (CI and the demo machine run as root).
    if (::geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains("--no-sandbox"))
        return;
    flags = flags.isEmpty() ? QByteArray("--no-sandbox") : flags + " --no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

bool EUWebView::isWebAddress(const QUrl& url) { return ::isWebAddress(url); }

EUWebView::EUWebView(const QRectF& frame, QWidget* parent) : WebScreen(frame, parent), viewRect_(frame)
{
    build();
    setFrame(frame);
}

EUWebView::EUWebView(const QRectF& frame, EGetData* theData, QWidget* parent)
    : WebScreen(frame, theData, parent), viewRect_(frame)
{
    build();
    setFrame(frame);
}

EUWebView::~EUWebView() = default;

QWidget* EUWebView::webView() const { return webView1_ ? webView1_->widget() : nullptr; }

void EUWebView::build()
{
    toolView_ = new QWidget(this);
    const QStringList names{QStringLiteral("后退"), QStringLiteral("前进"), QStringLiteral("刷新"),
                            QStringLiteral("关闭")};
    QList<QPushButton*> buttons;
    for (int tag = 0; tag < int(names.size()); ++tag) {
        auto* button = new QPushButton(names.at(tag), toolView_);
        button->setProperty("tag", tag);
        button->setFocusPolicy(Qt::NoFocus);
        platform::setBottomLeftFrame(button, QRectF(44 * tag, 0, 40, 20));
        connect(button, &QPushButton::clicked, this, [this, tag] { buttonClick(tag); });
        buttons.append(button);
    }
    backButton_ = buttons.at(0);
    forwardButton_ = buttons.at(1);
    refreshButton_ = buttons.at(2);
    cancelButton_ = buttons.at(3);
    tipField_ = new QLabel(toolView_);
    tipField_->setTextFormat(Qt::PlainText);
    QPalette palette = tipField_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    tipField_->setPalette(palette);
    platform::setBottomLeftFrame(tipField_, QRectF(176, 0, 200, 20));
}

void EUWebView::setFrame(const QRectF& frame)
{
    WebScreen::setFrame(frame);
    viewRect_ = frame;
    const qreal width = frame.width();
    const qreal height = frame.height();
    platform::setBottomLeftFrame(toolView_, QRectF(0, height - kToolBarHeight, width, kToolBarHeight));
    if (webView1_)
        platform::setBottomLeftFrame(webView1_->widget(), QRectF(0, 0, width, height - kToolBarHeight));
}

QPushButton* EUWebView::button(int tag) const
{
    const QList<QPushButton*> buttons{backButton_, forwardButton_, refreshButton_, cancelButton_};
    return buttons.value(tag);
}

void EUWebView::makeWebView(WebEngineModule* module)
{
    webView1_ = module->makePageView(
        this, [this] { loadStarted(); }, [this](bool ok) { loadFinished(ok); });
    QWidget* view = webView1_->widget();
    platform::setBottomLeftFrame(view, QRectF(0, 0, viewRect_.width(), viewRect_.height() - kToolBarHeight));
    view->show();
}

void EUWebView::showWeb(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!isWebAddress(address)) {
        qCDebug(lcUi, "web pane: an address that is not http or https was not loaded");
        return;
    }
    if (webView1_) {
        webView1_->load(address);
        return;
    }
    waitingUrl_ = address;
    tipField_->setText(kLoadingTip);
    // A pane on the screen already paints again; a hidden one paints when shown.
    update();
}

void EUWebView::startEngine(WebEngineModule* module)
{
    moduleLoading_ = false;
    // Hidden meanwhile.
    if (!waitingUrl_.isValid())
        return;
    const QUrl address = std::exchange(waitingUrl_, QUrl());
    if (!module) {
        tipField_->setText(kNoEngineTip);
        return;
    }
    makeWebView(module);
    webView1_->load(address);
}

void EUWebView::buttonClick(int tag)
{
    if (tag == 3) {
        if (operProcessDelegate())
            operProcessDelegate()->getHQProcess(QString(), -1, 6008, -1, -1);
        return;
    }
    // Before the first page there is nothing to go back, forward or reload to.
    if (!webView1_)
        return;
    if (tag == 0)
        webView1_->back();
    else if (tag == 1)
        webView1_->forward();
    else if (tag == 2)
        webView1_->reload();
}

void EUWebView::loadStarted() { tipField_->setText(kLoadingTip); }

void EUWebView::loadFinished(bool ok)
{
    // A failed load leaves the loading tip until a later load finishes.
    if (!ok)
        return;
    tipField_->setText(kLoadedTip);
    // Never cancelled: it also wipes a loading tip that a later start put there.
    platform::Scheduler::instance().singleShot(kTipClearMs, [this] { clearTips(); }, this);
}

void EUWebView::clearTips() { tipField_->clear(); }

void EUWebView::drawRect(QPainter& painter, const QRectF& dirty)
{
    painter.fillRect(dirty, Qt::white);
    // The module comes on a later turn of the loop: after the window has
    // been flushed to the screen with this paint.
    if (!waitingUrl_.isValid() || moduleLoading_)
        return;
    moduleLoading_ = true;
    WebEngineLoader::load(this, [this](WebEngineModule* module) { startEngine(module); });
}

void EUWebView::hideEvent(QHideEvent* event)
{
    WebScreen::hideEvent(event);
    // A minimized window keeps the pane; a pane closed or left drops its waiting page.
    if (event->spontaneous() || !waitingUrl_.isValid())
        return;
    waitingUrl_ = QUrl();
    tipField_->clear();
}
