#pragma once

#include <functional>

class QObject;
class WebEngineModule;

// Finds and loads the web engine module once: the file named by the
// environment variable QELMAR_WEB_MODULE, else kFileName beside the
// executable. Its libraries are mapped on a worker thread, since at a cold
// start that reads them from disk (some 200 MB); the module's object is made
// on the main thread. Main thread only.
class WebEngineLoader {
public:
    static constexpr const char* kFileName = "qelmar_web.so";

    // Hands the module to done on a later turn of the loop, unless context is
    // gone by then: nullptr when it is missing or cannot be loaded (logged
    // once).
    static void load(QObject* context, std::function<void(WebEngineModule*)> done);
    // Installs a module (not owned) in place of the file's; nullptr goes back to the file's.
    static void setModule(WebEngineModule* module);
};
