#pragma once

#include <openssl/evp.h>
#include <openssl/param_build.h>

// OpenSSL's key pair of a type ("RSA", "EC") from the parameters in builder,
// which it frees; none when OpenSSL refuses them.
inline EVP_PKEY* OpenSslKeyFromParams(const char* type, OSSL_PARAM_BLD* builder)
{
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_fromdata_init(context);
    EVP_PKEY_fromdata(context, &key, EVP_PKEY_KEYPAIR, params);
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    return key;
}
