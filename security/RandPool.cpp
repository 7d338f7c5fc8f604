// Stand-in bodies of the pool operations until the hash-stirred pool is
// built: the bytes come straight from the system's random source, and
// nothing is mixed.

#include "security/RandPool.h"

#include "base/RandomSource.h"

namespace nuvsecurity {

int32_t RandPoolSeed(RandPool&) { return 1; }

void RandPoolAdd(const void*, int32_t, double, RandPool&) {}

int32_t RandPoolBytes(unsigned char* output, int32_t count, RandPool&)
{
    if (count > 0)
        nuvbase::RandomSource::Fill(output, static_cast<std::size_t>(count));
    return 1;
}

int32_t RandPoolPseudoBytes(unsigned char* output, int32_t count, RandPool& pool)
{
    return RandPoolBytes(output, count, pool);
}

} // namespace nuvsecurity
