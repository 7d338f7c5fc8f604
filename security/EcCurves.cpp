// The parameter blocks of the five NIST prime curves (FIPS 186, with their
// published seeds), searched in the table's order.

#include "security/EcGroup.h"

#include <cstddef>

namespace nuvsecurity {

namespace {

// Maps one lowercase hex digit to its value: digits up to '9' count from '0' and anything above
// counts from 'a', so the texts below must hold only lowercase letters.
constexpr unsigned char HexDigit(char c) { return static_cast<unsigned char>(c <= '9' ? c - '0' : c - 'a' + 10); }

// seed and the six numbers as one hex text of 2 × (20 + 6 × length) digits.
template <size_t N> constexpr EcCurveBlock MakeBlock(uint32_t length, const char (&hex)[N])
{
    // The text, without its terminating NUL, must fit the byte array at two digits a byte. That is
    // at most 2 × (20 + 6 × 66) = 832 digits, which P-521 fills exactly; a longer text stops
    // compilation.
    static_assert(N - 1 <= 2 * sizeof(EcCurveBlock::bytes));
    // The header gives a prime field, a 20-byte seed and cofactor 1. The empty braces zero every
    // byte, so the bytes past a shorter curve's 20 + 6 × length stay zero.
    EcCurveBlock block{EcFieldTypePrime, 20, length, 1, {}};
    // Each pair of digits becomes one byte, high digit first, and i + 1 < N stops before the NUL.
    // For example, P-192's 2 × (20 + 6 × 24) = 328 digits fill bytes 0 through 163.
    for (size_t i = 0; i + 1 < N; i += 2)
        block.bytes[i / 2] = static_cast<unsigned char>(HexDigit(hex[i]) << 4 | HexDigit(hex[i + 1]));
    return block;
}

// Each block is built at compile time from the seed followed by p, a, b, the generator's x and y
// and the order. Every number takes length bytes (24 here, then 28, 32, 48 and 66), and
// EcGroupNewByCurveId reads them back at those offsets.
constexpr EcCurveBlock kP192 = MakeBlock(24,
                                         "3045ae6fc8422f64ed579528d38120eae12196d5"
                                         "fffffffffffffffffffffffffffffffeffffffffffffffff"
                                         "fffffffffffffffffffffffffffffffefffffffffffffffc"
                                         "64210519e59c80e70fa7e9ab72243049feb8deecc146b9b1"
                                         "188da80eb03090f67cbf20eb43a18800f4ff0afd82ff1012"
                                         "07192b95ffc8da78631011ed6b24cdd573f977a11e794811"
                                         "ffffffffffffffffffffffff99def836146bc9b1b4d22831");

constexpr EcCurveBlock kP224 = MakeBlock(28,
                                         "bd71344799d5c7fcdc45b59fa3b9ab8f6a948bc5"
                                         "ffffffffffffffffffffffffffffffff000000000000000000000001"
                                         "fffffffffffffffffffffffffffffffefffffffffffffffffffffffe"
                                         "b4050a850c04b3abf54132565044b0b7d7bfd8ba270b39432355ffb4"
                                         "b70e0cbd6bb4bf7f321390b94a03c1d356c21122343280d6115c1d21"
                                         "bd376388b5f723fb4c22dfe6cd4375a05a07476444d5819985007e34"
                                         "ffffffffffffffffffffffffffff16a2e0b8f03e13dd29455c5c2a3d");

constexpr EcCurveBlock kP256 = MakeBlock(32,
                                         "c49d360886e704936a6678e1139d26b7819f7e90"
                                         "ffffffff00000001000000000000000000000000ffffffffffffffffffffffff"
                                         "ffffffff00000001000000000000000000000000fffffffffffffffffffffffc"
                                         "5ac635d8aa3a93e7b3ebbd55769886bc651d06b0cc53b0f63bce3c3e27d2604b"
                                         "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"
                                         "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5"
                                         "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");

constexpr EcCurveBlock kP384 =
    MakeBlock(48,
              "a335926aa319a27a1d00896a6773a4827acdac73"
              "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000ffffffff"
              "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000fffffffc"
              "b3312fa7e23ee7e4988e056be3f82d19181d9c6efe8141120314088f5013875ac656398d8a2ed19d2a85c8edd3ec2aef"
              "aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7"
              "3617de4a96262c6f5d9e98bf9292dc29f8f41dbd289a147ce9da3113b5f0b8c00a60b1ce1d7e819d7a431d7c90ea0e5f"
              "ffffffffffffffffffffffffffffffffffffffffffffffffc7634d81f4372ddf581a0db248b0a77aecec196accc52973");

// At 66 bytes a number, P-521's block uses the whole byte array.
constexpr EcCurveBlock kP521 = MakeBlock(66,
                                         "d09e8800291cb85396cc6717393284aaa0da64ba"
                                         "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                                         "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                                         "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                                         "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffc"
                                         "0051953eb9618e1c9a1f929a21a0b68540eea2da725b99b315f3b8b489918ef109"
                                         "e156193951ec7e937b1652c0bd3bb1bf073573df883d2c34f1ef451fd46b503f00"
                                         "00c6858e06b70404e9cd9e3ecb662395b4429c648139053fb521f828af606b4d3d"
                                         "baa14b5e77efe75928fe1dc127a2ffa8de3348b3c1856a429bf97e7e31c2e5bd66"
                                         "011839296a789a3bc0045c8a5fb42c7d1bd998f54449579b446817afbd17273e66"
                                         "2c97ee72995ef42640c550b9013fad0761353c7086a272c24088be94769fd16650"
                                         "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                                         "fa51868783bf2f966b7fcc0148f709a5d03bb5c9b8899c47aebb6fb71e91386409");

// Ties a public curve id to its block. The table is searched from the top, so an id listed twice
// would always find its first row.
struct CurveRow {
    int32_t id;
    const EcCurveBlock* block;
};

// The ids are the EcCurve constants of EcGroup.h. A new curve needs both a block and a row here,
// and its text must still fit the byte array.
constexpr CurveRow kCurves[] = {
    {EcCurveP192, &kP192}, {EcCurveP224, &kP224}, {EcCurveP256, &kP256}, {EcCurveP384, &kP384}, {EcCurveP521, &kP521},
};

} // namespace

// The result points into constant static storage that lives for the whole program. Callers such as
// EcGroupNewByCurveId still check its fieldType.
const EcCurveBlock* EcCurveBlockById(int32_t id)
{
    // No row has an id below 1, so 0 (the value of an unset curveId) and negative ids are turned
    // away before the search.
    if (id < 1)
        return nullptr;
    for (const CurveRow& row : kCurves) {
        if (row.id == id)
            return row.block;
    }
    // An id outside the five rows gives none rather than a default curve.
    return nullptr;
}

} // namespace nuvsecurity
