#pragma once

#include "platform/CredentialStore.h"

namespace QKeychain {
class Job;
}

namespace platform {

// The system's secret service through QtKeychain (libsecret or KWallet). Never
// falls back to a file. Each call waits for its job in a local event loop for
// at most timeLimitMs and reports Unavailable on any error, when there is no
// backend, or on time-out; the first such report of the process is logged.
// A write to a secret service without a default keyring is Unavailable at
// once: the desktop would ask the customer to create a keyring. Reading and
// removing never create one.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(int timeLimitMs = 5000) : timeLimitMs_(timeLimitMs) {}

    Status write(const QString& service, const QString& item, const QByteArray& secret) override;
    Status read(const QString& service, const QString& item, QByteArray* secret) override;
    Status remove(const QString& service, const QString& item) override;

    int timeLimitMs() const { return timeLimitMs_; }
    // Lets the next unavailable service be logged again (a new run).
    static void resetWarning();

private:
    Status run(QKeychain::Job* job, QByteArray* secret);
    int timeLimitMs_;
};

} // namespace platform
