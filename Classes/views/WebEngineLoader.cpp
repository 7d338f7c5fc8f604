#include "Classes/views/WebEngineLoader.h"

#include "Classes/views/WebEngineModule.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace {

WebEngineModule* installed = nullptr;

} // namespace

WebEngineModule* WebEngineLoader::module()
{
    if (installed)
        return installed;
    static WebEngineModule* const loaded = []() -> WebEngineModule* {
        QString path = qEnvironmentVariable("QELMAR_WEB_MODULE");
        if (path.isEmpty())
            path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kFileName);
        // Never unloaded: the engine cannot be stopped once it has started.
        auto* loader = new QPluginLoader(path, QCoreApplication::instance());
        auto* module = qobject_cast<WebEngineModule*>(loader->instance());
        if (!module)
            qCWarning(lcUi, "web pane: no web engine module: %s", qUtf8Printable(loader->errorString()));
        return module;
    }();
    return loaded;
}

void WebEngineLoader::setModule(WebEngineModule* module) { installed = module; }
