#pragma once

#include "security/THashModule.h"

#include <memory>

namespace nuvsecurity {

// One digest chosen by hash id: 0 MD2, 1 MD5, 2 SHA-1 (accumulating),
// 3 SHA-1 (last call only), 6 SHA-224, 7 SHA-256, 8 SHA-384, 9 SHA-512.
// Other ids hold no digest.
class THashRender {
public:
    THashRender();
    virtual ~THashRender();

    // Replaces the digest object; 1 when the id has a digest, else 0 (the id
    // is kept either way).
    int SetAlgo(unsigned int id);
    // 1 when forwarded to the digest object, 0 without one.
    int Update(const unsigned char* data, unsigned int length);
    int Final(unsigned char* out);
    unsigned int DigestSize() const;
    // The id's name, GBK-encoded.
    const char* AlgoName() const;
    unsigned int AlgoId() const { return id_; }

private:
    unsigned int id_ = 0;
    std::unique_ptr<THashModule> module_;
};

} // namespace nuvsecurity
