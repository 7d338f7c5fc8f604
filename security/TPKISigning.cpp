/*
 * Signs and checks data by turning it into a text (the raw bytes, their hex, or a digest's hex)
 * and passing that text through one of TPKI's four in-place block operations. SignText copies the
 * text into the caller's output and enciphers it there. VerifyText deciphers the signature and
 * compares the result with the text rebuilt from the data. The four public members differ only in
 * which block operation and which set of failure reports they pass, and each runs inside
 * ZeroOnAllocationFailure.
 */
#include "base/Print.h"
#include "base/TextCodecs.h"
#include "security/THashRender.h"
#include "security/TPKI.h"
#include "security/Type0Framing.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace nuvsecurity {

namespace {

constexpr const char* kTpkiSource = "security/tpki";
constexpr const char* kDigestTooLong = "HashRender.DigestSize()*2+1<size_of(acHashData)";

// Where a signing or verification operation reports its failed checks.
struct SigningReports {
    // The line number and condition text handed to VerifyFailed for a missing key, and the line
    // number used when the digest's hex would not fit.
    int missingKeyLine;
    const char* missingKeyCondition;
    int digestTooLongLine;
};

// Each public member has its own report set, whose condition text names the kind of blob that
// member takes.
constexpr SigningReports kSignDataReports{317, "pPriKey!=NULL", 336};
constexpr SigningReports kVerifyDataReports{365, "pPubKey!=NULL", 384};
constexpr SigningReports kPublicSignDataReports{415, "pPubKey!=NULL", 434};
constexpr SigningReports kPrivateVerifyDataReports{462, "pPriKey!=NULL", 481};

// The text that is signed: the data itself, its upper-case hex (hash -1
// with the hex flag), or the upper-case hex of its digest. false when it
// cannot be formed.
bool SignedText(const unsigned char* data, uint32_t length, int32_t hashId, int32_t hexFlag,
                const SigningReports& reports, std::string& text)
{
    // Null data is accepted only with length 0, which yields the empty text or the digest of
    // nothing.
    if (data == nullptr && length > 0)
        return false;
    if (hashId == -1) {
        if (length == 0) {
            text.clear();
            return true;
        }
        if (hexFlag == 0) {
            text.assign(reinterpret_cast<const char*>(data), length);
            return true;
        }
        // Keeps 2 × length + 1 within 32 bits. For example, a length of 3 gives a 7-byte string: 6
        // hex characters plus one spare byte, which pop_back then removes.
        if (length > (UINT32_MAX - 1) / 2)
            return false;
        text.resize(2 * static_cast<size_t>(length) + 1);
        nuvbase::BytesToHex(data, length, text.data(), static_cast<int32_t>(text.size()));
        text.pop_back();
        return true;
    }
    THashRender render;
    // The hash id goes to THashRender unchecked; the digest size that results decides whether the
    // hex fits.
    render.SetAlgo(static_cast<unsigned int>(hashId));
    render.Update(data, length);
    unsigned char digest[513] = {};
    // The digest's hex plus one byte must fit below the 513-byte limit, so digests of up to 255
    // bytes pass; a 64-byte digest needs 129.
    if (!(render.DigestSize() * 2 + 1 < sizeof digest)) {
        nuvbase::VerifyFailed(kTpkiSource, reports.digestTooLongLine, kDigestTooLong);
        return false;
    }
    render.Final(digest);
    char hex[sizeof digest];
    nuvbase::BytesToHex(digest, render.DigestSize(), hex, sizeof hex);
    text = hex;
    return true;
}

using BlockOperation = int32_t (TPKI::*)(int32_t, unsigned char*, int32_t, int32_t, const unsigned char*, uint32_t);

// Shared body of SignData and PublicSignData; encipher is the block operation that turns the text
// into the signature.
int32_t SignText(const unsigned char* data, uint32_t length, unsigned char* out, uint32_t capacity, int32_t keyType,
                 const unsigned char* blob, uint32_t blobLength, int32_t hashId, int32_t hexFlag,
                 const SigningReports& reports, BlockOperation encipher)
{
    if (blob == nullptr || blobLength == 0) {
        nuvbase::VerifyFailed(kTpkiSource, reports.missingKeyLine, reports.missingKeyCondition);
        return 0;
    }
    std::string text;
    // Because the key is checked first, a missing key is reported through VerifyFailed even when
    // the data or output is also bad; every later check fails quietly with 0.
    if (!SignedText(data, length, hashId, hexFlag, reports, text) || out == nullptr || capacity == 0
        || text.size() > INT32_MAX)
        return 0;
    // The caller's block operation sets the blob layout: PublicEncrypt takes the 260-byte public
    // form, and any other operation takes the 708-byte private form.
    const Type0KeyKind kind = encipher == &TPKI::PublicEncrypt ? Type0KeyKind::Public : Type0KeyKind::Private;
    // This runs before CipherSize, which reads the key's size from the blob.
    if (keyType == 0 && blobLength < Type0BlobBytes(kind))
        return 0;
    TPKI pki;
    const int32_t need = pki.CipherSize(keyType, blob, blobLength, 0, static_cast<int32_t>(text.size()));
    // need is the full ciphertext size, so out must hold the enciphered form, not merely the text.
    if (need < 0 || static_cast<uint32_t>(need) > capacity)
        return 0;
    // The operations work in place: the text is laid at the start of out and replaced there by the
    // signature.
    std::memcpy(out, text.data(), text.size());
    // Capacities past INT32_MAX are clamped because the block operations take int32 sizes; need
    // already fits.
    const int32_t room = capacity > INT32_MAX ? INT32_MAX : static_cast<int32_t>(capacity);
    // This can still return -1 when the block operation refuses the text.
    return (pki.*encipher)(keyType, out, static_cast<int32_t>(text.size()), room, blob, blobLength);
}

// Type 0: the whole deciphered area must be the text followed by zero bytes,
// with the trailer naming the text's length. Accepting any tail after a
// matching prefix would let anyone forge a signature under e = 3.
int32_t VerifyType0Text(const std::string& text, const unsigned char* signature, uint32_t signatureLength,
                        Type0KeyKind kind, const unsigned char* blob, uint32_t blobLength)
{
    // Load fails for a blob shorter than the kind needs, and that gives 0 like any mismatch.
    Type0Key key;
    if (!key.Load(kind, blob, blobLength) || signatureLength > INT32_MAX)
        return 0;
    WipedBuffer plain(0);
    const int32_t length = static_cast<int32_t>(signatureLength);
    // The signature is only read. plain receives every deciphered block: the text's bytes followed
    // by the zero fill that Type0EncipherMessage leaves in the last block.
    const int32_t message = Type0DecipherBlocks(key, signature, length, length, plain);
    if (message < 0 || static_cast<size_t>(message) != text.size()
        || std::memcmp(plain.data(), text.data(), text.size()) != 0)
        return 0;
    // Example: with k = 64 and a 40-byte text, bytes 40 to 63 of plain must all be zero.
    for (size_t i = text.size(); i < plain.size(); ++i) {
        if (plain.data()[i] != 0)
            return 0;
    }
    return 1;
}

// Shared body of VerifyData and PrivateVerifyData; decipher is the block operation that should
// undo the signer's.
int32_t VerifyText(const unsigned char* data, uint32_t length, const unsigned char* signature, uint32_t signatureLength,
                   int32_t keyType, const unsigned char* blob, uint32_t blobLength, int32_t hashId, int32_t hexFlag,
                   const SigningReports& reports, BlockOperation decipher)
{
    if (blob == nullptr || blobLength == 0) {
        nuvbase::VerifyFailed(kTpkiSource, reports.missingKeyLine, reports.missingKeyCondition);
        return 0;
    }
    std::string text;
    if (!SignedText(data, length, hashId, hexFlag, reports, text) || signature == nullptr || signatureLength == 0
        || signatureLength > INT32_MAX)
        return 0;
    // Type 0 goes through the framing directly so that the padding after the text can be inspected
    // as well; other types compare only the deciphered message.
    if (keyType == 0) {
        const Type0KeyKind kind = decipher == &TPKI::PublicDecrypt ? Type0KeyKind::Public : Type0KeyKind::Private;
        return VerifyType0Text(text, signature, signatureLength, kind, blob, blobLength);
    }
    TPKI pki;
    // The work area is sized by CipherSize for the signature's length, and it must hold at least
    // the signature itself.
    const int32_t workSize = pki.CipherSize(keyType, blob, blobLength, 0, static_cast<int32_t>(signatureLength));
    if (workSize < 0 || static_cast<uint32_t>(workSize) < signatureLength)
        return 0;
    WipedBuffer work(static_cast<size_t>(workSize));
    // Deciphering happens in this copy, so the caller's signature is left as it was.
    std::memcpy(work.data(), signature, signatureLength);
    const int32_t message =
        (pki.*decipher)(keyType, work.data(), static_cast<int32_t>(signatureLength), workSize, blob, blobLength);
    // A match needs both the exact length and the same bytes, so a deciphered text with extra
    // bytes fails.
    return message >= 0 && static_cast<size_t>(message) == text.size()
            && std::memcmp(work.data(), text.data(), text.size()) == 0
        ? 1
        : 0;
}

// Turns std::bad_alloc from string and buffer growth into 0, which the callers already read as
// failure, so that exception never leaves the static members.
template <class Operation> int32_t ZeroOnAllocationFailure(Operation operation) noexcept
{
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

} // namespace

int32_t TPKI::SignData(const unsigned char* data, uint32_t length, unsigned char* out, uint32_t capacity,
                       int32_t keyType, const unsigned char* privateBlob, uint32_t blobLength, int32_t hashId,
                       int32_t hexFlag)
{
    // Signs with the private key through PrivateEncrypt; VerifyData checks the result with
    // PublicDecrypt.
    return ZeroOnAllocationFailure([&] {
        return SignText(data, length, out, capacity, keyType, privateBlob, blobLength, hashId, hexFlag,
                        kSignDataReports, &TPKI::PrivateEncrypt);
    });
}

int32_t TPKI::PublicSignData(const unsigned char* data, uint32_t length, unsigned char* out, uint32_t capacity,
                             int32_t keyType, const unsigned char* publicBlob, uint32_t blobLength, int32_t hashId,
                             int32_t hexFlag)
{
    // The mirror form: signed with the public key through PublicEncrypt and checked by
    // PrivateVerifyData.
    return ZeroOnAllocationFailure([&] {
        return SignText(data, length, out, capacity, keyType, publicBlob, blobLength, hashId, hexFlag,
                        kPublicSignDataReports, &TPKI::PublicEncrypt);
    });
}

int32_t TPKI::VerifyData(const unsigned char* data, uint32_t length, const unsigned char* signature,
                         uint32_t signatureLength, int32_t keyType, const unsigned char* publicBlob,
                         uint32_t blobLength, int32_t hashId, int32_t hexFlag)
{
    return ZeroOnAllocationFailure([&] {
        return VerifyText(data, length, signature, signatureLength, keyType, publicBlob, blobLength, hashId, hexFlag,
                          kVerifyDataReports, &TPKI::PublicDecrypt);
    });
}

int32_t TPKI::PrivateVerifyData(const unsigned char* data, uint32_t length, const unsigned char* signature,
                                uint32_t signatureLength, int32_t keyType, const unsigned char* privateBlob,
                                uint32_t blobLength, int32_t hashId, int32_t hexFlag)
{
    return ZeroOnAllocationFailure([&] {
        return VerifyText(data, length, signature, signatureLength, keyType, privateBlob, blobLength, hashId, hexFlag,
                          kPrivateVerifyDataReports, &TPKI::PrivateDecrypt);
    });
}

} // namespace nuvsecurity
