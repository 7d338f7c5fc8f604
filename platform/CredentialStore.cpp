#include "platform/CredentialStore.h"

#include "platform/KeychainCredentialStore.h"

namespace platform {

namespace {
CredentialStore* installed = nullptr;
}

CredentialStore& CredentialStore::instance()
{
    static KeychainCredentialStore keychain;
    return installed ? *installed : keychain;
}

void CredentialStore::setInstance(CredentialStore* store) { installed = store; }

} // namespace platform
