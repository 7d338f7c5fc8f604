#pragma once

#include "platform/CredentialStore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <optional>

namespace testkit {

// An in-memory credential store that records every call and can play a
// machine without a secret service. It installs itself as the process store
// for its lifetime.
class FakeCredentialStore final : public platform::CredentialStore {
public:
    enum class Op { Write, Read, Remove };
    struct Call {
        Op op;
        QString service;
        QString item;
        bool operator==(const Call&) const = default;
    };

    FakeCredentialStore();
    ~FakeCredentialStore() override;
    FakeCredentialStore(const FakeCredentialStore&) = delete;
    FakeCredentialStore& operator=(const FakeCredentialStore&) = delete;

    Status write(const QString& service, const QString& item, const QByteArray& secret) override;
    Status read(const QString& service, const QString& item, QByteArray* secret) override;
    Status remove(const QString& service, const QString& item) override;

    // While unavailable every call answers Unavailable and changes nothing.
    void setUnavailable(bool unavailable) { unavailable_ = unavailable; }
    const QList<Call>& calls() const { return calls_; }
    std::optional<QByteArray> stored(const QString& service, const QString& item) const;

private:
    bool unavailable_ = false;
    QList<Call> calls_;
    QHash<QPair<QString, QString>, QByteArray> secrets_;
};

} // namespace testkit
