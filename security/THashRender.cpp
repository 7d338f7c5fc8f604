/*
 * Builds the digest object for a numeric hash id and forwards each call to it, answering 0
 * whenever no object exists. SetAlgo must run before Update and Final do anything. The id is kept
 * even when no object could be built, so AlgoName still names it.
 */
#include "security/THashRender.h"

#include "security/TMD2.h"
#include "security/TMD5.h"
#include "security/TSHA.h"
#include "security/TSHA1.h"
#include "security/TSHA2.h"
#include "security/TSHA4.h"

#include <new>

namespace nuvsecurity {

namespace {

std::unique_ptr<THashModule> MakeHashModule(unsigned int id)
{
    switch (id) {
    case 0: return std::make_unique<TMD2>();
    case 1: return std::make_unique<TMD5>();
    case 2: return std::make_unique<TSHA>();
    case 3: return std::make_unique<TSHA1>();
    // The constructor argument picks the variant: 1 gives SHA-224 for id 6 and 0 gives SHA-256 for
    // id 7; ids 8 and 9 do the same for SHA-384 and SHA-512.
    case 6: return std::make_unique<TSHA2>(1);
    case 7: return std::make_unique<TSHA2>(0);
    case 8: return std::make_unique<TSHA4>(1);
    case 9: return std::make_unique<TSHA4>(0);
    default: return nullptr;
    }
}

} // namespace

THashRender::THashRender() = default;

THashRender::~THashRender() = default;

int THashRender::SetAlgo(unsigned int id)
{
    // The old object is freed first, so a failed allocation leaves module_ empty rather than still
    // holding the previous digest.
    module_.reset();
    id_ = id;
    try {
        module_ = MakeHashModule(id);
    } catch (const std::bad_alloc&) {
        // No digest object: the calls that follow answer 0.
    }
    return module_ ? 1 : 0;
}

int THashRender::Update(const unsigned char* data, unsigned int length)
{
    if (!module_)
        return 0;
    module_->Update(data, length);
    return 1;
}

int THashRender::Final(unsigned char* out)
{
    if (!module_)
        return 0;
    module_->Final(out);
    return 1;
}

unsigned int THashRender::DigestSize() const { return module_ ? module_->DigestSize() : 0; }

const char* THashRender::AlgoName() const
{
    // GBK bytes: "算法" is CB E3 B7 A8, "其它加密算法" C6 E4 CB FC BC D3 C3 DC CB E3 B7 A8.
    switch (id_) {
    case 0: return "MD2 Hash\xCB\xE3\xB7\xA8";
    case 1: return "MD5 Hash\xCB\xE3\xB7\xA8";
    case 2: return "SHA Hash\xCB\xE3\xB7\xA8";
    case 3: return "SHA1(160) Hash\xCB\xE3\xB7\xA8";
    case 6: return "SHA-224 Hash\xCB\xE3\xB7\xA8";
    case 7: return "SHA-256 Hash\xCB\xE3\xB7\xA8";
    case 8: return "SHA-384 Hash\xCB\xE3\xB7\xA8";
    case 9: return "SHA-512 Hash\xCB\xE3\xB7\xA8";
    default: return "\xC6\xE4\xCB\xFC\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8";
    }
}

} // namespace nuvsecurity
