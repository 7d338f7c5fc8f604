#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// The key work of the secure-session exchange: the client's type-0 RSA key
// pair (public exponent 3), its public key sent enciphered under the server's
// key, and the session key text deciphered with its private key. The keys
// live in one store for the whole process, shared by every object; it is
// wiped as soon as a key is no longer needed. Main thread only.
//
// This is obfuscation, not security: the server's key is not authenticated,
// the RSA is raw with exponent 3, and the server chooses the key size.
class NuvT2EE {
public:
    // Sizes the server may name for the client's key, and its own key's size.
    static constexpr int32_t kMinKeyBits = 512;
    static constexpr int32_t kMaxKeyBits = 1024;

    NuvT2EE() = default;
    ~NuvT2EE() = default;
    NuvT2EE(const NuvT2EE&) = delete;
    NuvT2EE& operator=(const NuvT2EE&) = delete;

    // Makes a client key pair of bits bits and returns its public key
    // enciphered under the server's key (the percent-encoded key text of
    // the answer), percent-encoded Base64. Empty, with the store wiped, when
    // the size or the server key is refused or a step fails.
    QString GetSecrityKey(int32_t bits, QByteArrayView pubkey);
    // The session key text deciphered with the client's private key, up to
    // its first NUL. Empty when it cannot be read or is empty. The store is
    // wiped either way: a session key text is read once.
    QByteArray GetDeskey(QByteArrayView text);

    // Wipes the whole store.
    static void wipeKeys();
    // Whether every byte of the store is zero (for tests).
    static bool keysWiped();
};
