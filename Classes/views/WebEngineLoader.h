#pragma once

class WebEngineModule;

// Finds and loads the web engine module once: the file named by the
// environment variable QELMAR_WEB_MODULE, else kFileName beside the
// executable. Main thread only.
class WebEngineLoader {
public:
    static constexpr const char* kFileName = "qelmar_web.so";

    // The module, loaded at the first call; nullptr when it is missing or
    // cannot be loaded (logged once), and at every later call then.
    static WebEngineModule* module();
    // Installs a module (not owned) in place of the file's; nullptr goes back to the file's.
    static void setModule(WebEngineModule* module);
};
