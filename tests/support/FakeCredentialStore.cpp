/*
 * Keeps secrets in a hash keyed by the service and item pair. Every call is logged before the
 * availability flag is checked. The object registers itself as the process CredentialStore from
 * construction to destruction.
 */
#include "tests/support/FakeCredentialStore.h"

namespace testkit {

FakeCredentialStore::FakeCredentialStore() { platform::CredentialStore::setInstance(this); }

FakeCredentialStore::~FakeCredentialStore()
{
    // The process store is cleared only while it is still this object, so a store installed later
    // is not removed.
    if (&platform::CredentialStore::instance() == this)
        platform::CredentialStore::setInstance(nullptr);
}

platform::CredentialStore::Status FakeCredentialStore::write(const QString& service, const QString& item,
                                                             const QByteArray& secret)
{
    // The call is logged even when unavailable, so tests can see attempts that failed.
    calls_.append({Op::Write, service, item});
    if (unavailable_)
        return Status::Unavailable;
    secrets_.insert({service, item}, secret);
    return Status::Ok;
}

platform::CredentialStore::Status FakeCredentialStore::read(const QString& service, const QString& item,
                                                            QByteArray* secret)
{
    calls_.append({Op::Read, service, item});
    // The caller's buffer is emptied before any outcome, so a failed read never leaves old bytes
    // in it.
    if (secret)
        secret->clear();
    if (unavailable_)
        return Status::Unavailable;
    const auto it = secrets_.constFind({service, item});
    if (it == secrets_.constEnd())
        return Status::NotFound;
    if (secret)
        *secret = *it;
    return Status::Ok;
}

platform::CredentialStore::Status FakeCredentialStore::remove(const QString& service, const QString& item)
{
    calls_.append({Op::Remove, service, item});
    if (unavailable_)
        return Status::Unavailable;
    // QHash::remove returns how many entries it removed; 0 maps to NotFound.
    return secrets_.remove({service, item}) ? Status::Ok : Status::NotFound;
}

// Reads the hash directly, without logging the call or checking the availability flag, for test
// checks.
std::optional<QByteArray> FakeCredentialStore::stored(const QString& service, const QString& item) const
{
    const auto it = secrets_.constFind({service, item});
    if (it == secrets_.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace testkit
