/*
 * Returns the store a test installed, otherwise a KeychainCredentialStore built on first use and
 * kept for the process.
 */
#include "platform/CredentialStore.h"

#include "platform/KeychainCredentialStore.h"

namespace platform {

namespace {
CredentialStore* installedStore = nullptr;
}

CredentialStore& CredentialStore::instance()
{
    static KeychainCredentialStore keychain;
    return installedStore ? *installedStore : keychain;
}

void CredentialStore::setInstance(CredentialStore* store) { installedStore = store; }

} // namespace platform
