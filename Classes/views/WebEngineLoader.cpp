#include "Classes/views/WebEngineLoader.h"

#include "Classes/views/WebEngineModule.h"
#include "platform/Logging.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QPluginLoader>
#include <QPointer>
#include <QThreadPool>

namespace {

WebEngineModule* installed = nullptr;

QString modulePath()
{
    const QString path = qEnvironmentVariable("QELMAR_WEB_MODULE");
    if (!path.isEmpty())
        return path;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(WebEngineLoader::kFileName);
}

// The file's module, made at the first call.
WebEngineModule* fileModule()
{
    static WebEngineModule* const loaded = []() -> WebEngineModule* {
        // Never unloaded: the engine cannot be stopped once it has started.
        auto* loader = new QPluginLoader(modulePath(), QCoreApplication::instance());
        auto* module = qobject_cast<WebEngineModule*>(loader->instance());
        if (!module)
            qCWarning(lcUi, "web pane: no web engine module: %s", qUtf8Printable(loader->errorString()));
        return module;
    }();
    return loaded;
}

} // namespace

void WebEngineLoader::load(QObject* context, std::function<void(WebEngineModule*)> done)
{
    // The hand-over goes through the scheduler: it waits while an alert is
    // open, and is dropped with its context.
    if (installed) {
        platform::Scheduler::instance().singleShot(0, [done = std::move(done)] { done(installed); }, context);
        return;
    }
    auto handOver = [guard = QPointer<QObject>(context), done = std::move(done)] {
        if (guard)
            platform::Scheduler::instance().singleShot(0, [done] { done(fileModule()); }, guard);
    };
    // The application waits for the global pool's work before it goes.
    QThreadPool::globalInstance()->start([path = modulePath(), handOver = std::move(handOver)]() mutable {
        // Maps the libraries and runs their initializers only; a failure is
        // met again, and reported, on the main thread.
        QPluginLoader(path).load();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(handOver), Qt::QueuedConnection);
    });
}

void WebEngineLoader::setModule(WebEngineModule* module) { installed = module; }
