#pragma once

#include <QVariant>
#include <QVariantMap>

namespace state {

// Version and update flags; nothing reads them.
struct VersionParam {
    int versionID = 0;
    int hostUpdate = 0;
    int riskUpdate = 0;
    int serviceUpdate = 0;
    int zxUpdate = 0;
    int blzdone = 0;   // reserved; the file's "fqStyle" lands here
    int blzdtwo = 0;   // reserved

    QVariantMap encodeWithCoder() const;
    static VersionParam initWithCoder(const QVariant& record);
};

} // namespace state
