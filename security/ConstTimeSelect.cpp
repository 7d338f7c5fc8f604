#include "security/ConstTimeSelect.h"

#include <cstring>

namespace nuvsecurity {

namespace {

// count bytes (8, or fewer for a short row) as one little-endian limb.
inline Limb LoadChunk(const unsigned char* bytes, int32_t count)
{
    Limb chunk = 0;
    if (count == 8) {
        std::memcpy(&chunk, bytes, 8);
    } else {
        for (int32_t i = 0; i < count; ++i)
            chunk |= Limb(bytes[i]) << (8 * i);
    }
    return chunk;
}

} // namespace

void LimbsSelectByMask(Limb* r, const Limb* a, const Limb* b, int32_t n, Limb mask)
{
    mask = ValueBarrier(mask);
    for (int32_t i = 0; i < n; ++i)
        r[i] = (a[i] & mask) | (b[i] & ~mask);
}

void PowerTableStore(PowerTable& table, int32_t powers, const Limb* value, int32_t limbs, int32_t index)
{
    for (int32_t j = 0; j < 8 * limbs; ++j)
        table.bytes[j * powers + index] = static_cast<unsigned char>(value[j / 8] >> (8 * (j % 8)));
}

void PowerTableFetch(Limb* value, const PowerTable& table, int32_t powers, int32_t limbs, int32_t index)
{
    // Each row of P bytes is read eight bytes at a time (the host is
    // little-endian, as everywhere in the library); the byte of the wanted
    // power is kept by a mask on its chunk and its place in it.
    const int32_t chunks = (powers + 7) / 8;
    const int32_t chunkBytes = powers < 8 ? powers : 8;
    const Limb byteShift = 8 * (Limb(index) & 7);
    Limb chunkMasks[PowerTableMaxPowers / 8];
    for (int32_t chunk = 0; chunk < chunks; ++chunk)
        chunkMasks[chunk] = (Limb(0xFF) << byteShift) & LimbEqualMask(uint32_t(chunk), uint32_t(index) >> 3);
    for (int32_t limb = 0; limb < limbs; ++limb) {
        Limb gathered = 0;
        for (int32_t byte = 0; byte < 8; ++byte) {
            const unsigned char* row = table.bytes + (8 * limb + byte) * powers;
            Limb kept = 0;
            for (int32_t chunk = 0; chunk < chunks; ++chunk)
                kept |= LoadChunk(row + 8 * chunk, chunkBytes) & chunkMasks[chunk];
            gathered |= ((kept >> byteShift) & 0xFF) << (8 * byte);
        }
        value[limb] = gathered;
    }
}

} // namespace nuvsecurity
