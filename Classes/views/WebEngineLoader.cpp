#include "Classes/views/WebEngineLoader.h"

#include "Classes/views/WebEngineModule.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QPluginLoader>

// Qt GUI's setter of the context every OpenGL context shares with; Qt calls
// it at start when Qt::AA_ShareOpenGLContexts is set before the application
// exists, and the web engine declares it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// The engine hands its frames to the client's windows through the context
// every OpenGL context shares with, which must exist before its libraries
// load. Made at start (Qt::AA_ShareOpenGLContexts), it would map the OpenGL
// driver, tens of MiB without a graphics card, in every run, though most
// never open a page: it is made here, before the first page. A context that
// cannot be made is kept all the same, as Qt keeps it; the engine then draws
// without OpenGL.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        qCWarning(lcUi, "web pane: no OpenGL context to share; the engine draws without one");
    qt_gl_set_global_share_context(context);
    // It goes with the application; nothing may find it afterwards.
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

} // namespace

WebEngineModule* WebEngineLoader::module()
{
    static WebEngineModule* const loaded = []() -> WebEngineModule* {
        QString path = qEnvironmentVariable("QELMAR_WEB_MODULE");
        if (path.isEmpty())
            path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kFileName);
        if (QFile::exists(path))
            shareOpenGLContexts();
        // Never unloaded: the engine cannot be stopped once it has started.
        auto* loader = new QPluginLoader(path, QCoreApplication::instance());
        auto* module = qobject_cast<WebEngineModule*>(loader->instance());
        if (!module)
            qCWarning(lcUi, "web pane: no web engine module: %s", qUtf8Printable(loader->errorString()));
        return module;
    }();
    return loaded;
}
