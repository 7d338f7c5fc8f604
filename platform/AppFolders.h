#pragma once

#include <QString>

namespace platform {

class AppFolders {
public:
    // GenericDataLocation + "/qelmar_macosx" (Application Support on the Mac).
    static QString applicationFolder();
};

} // namespace platform
