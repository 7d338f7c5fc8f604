#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace state {

// The HTTP proxy of both connections. The password lives in the credential
// store (service "qelmar", item "HttpProxyPassword"), never in an archive;
// when the store is unavailable it is kept in memory for the rest of the run.
struct HttpProxyInfo {
    bool beUsedFlag = false;
    QString httpProxyAddress = QStringLiteral("");
    QString httpProxyPort = QStringLiteral("");       // as text
    QString httpProxyUsername = QStringLiteral("");   // empty: no authentication
    QString httpProxyPassword = QStringLiteral("");

    // Set by decoding: the archive still held a password in clear...
    bool passwordFoundInArchive = false;
    // ...and the credential store accepted it, so the file may be rewritten
    // without it.
    bool passwordMovedToStore = false;

    // Writes "" as the password and hands the password to the store (an empty
    // one removes the item).
    QVariantMap encodeWithCoder() const;
    // Takes the password from the store, or moves one found in the archive
    // into the store.
    static HttpProxyInfo initWithCoder(const QVariant& record);

    // Forgets the in-memory copy and the warning state (a new run).
    static void resetRunState();
};

} // namespace state
