// Key type 2 until its engine is built: every entry point answers
// as a failing engine and touches nothing.

#include "security/PublicKeyEngines.h"

namespace nuvsecurity {

uint32_t Type2CipherSize(const unsigned char*, uint32_t, uint32_t*, int32_t) { return 1; }
uint32_t Type2GenerateKeyPair(uint32_t, int32_t, unsigned char*, uint32_t, unsigned char*, uint32_t) { return 1; }
uint32_t Type2PublicEncrypt(unsigned char*, uint32_t*, const unsigned char*, uint32_t, const unsigned char*, uint32_t)
{
    return 1;
}
uint32_t Type2PrivateDecrypt(unsigned char*, uint32_t*, const unsigned char*, uint32_t, const unsigned char*, uint32_t)
{
    return 1;
}
uint32_t Type2PrivateEncrypt(unsigned char*, uint32_t*, const unsigned char*, uint32_t, const unsigned char*, uint32_t)
{
    return 1;
}
uint32_t Type2PublicDecrypt(unsigned char*, uint32_t*, const unsigned char*, uint32_t, const unsigned char*, uint32_t)
{
    return 1;
}

} // namespace nuvsecurity
