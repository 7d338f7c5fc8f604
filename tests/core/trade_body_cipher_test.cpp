/*
 * Tests the 24-byte body cipher at each level. It checks the single DES lane against known-answer
 * rows in both directions, and the whole block against the simulated reference cipher for random
 * keys and blocks. It also covers BodyKey's in-place encipher and decipher over whole buffers, the
 * folding of a pass phrase into a 24-byte triple key, and the copying of per-pass schedules out of
 * and into a key. The helpers turn QByteArrays into the raw pointers, spans and arrays the cipher
 * calls take, and block24 is the common path: MakeBlockSchedules builds schedules for a key and
 * mode, then CryptBlock24 runs one block.
 */
#include "Classes/trade/BodyCipher.h"
#include "Classes/trade/BodyKey.h"
#include "tools/sim/SimBodyCipher.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <random>

namespace {

// The tables are written as hex text; each pair of digits becomes one byte, so "0123456789ABCDEF"
// gives the 8 bytes of one DES lane.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Views the array's bytes without copying, so the pointer is only good while the array lives and
// is not resized.
const uint8_t* u8(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

// data() detaches a shared QByteArray first, so writing through this pointer changes only this
// array and not copies such as `before` in the tests below.
uint8_t* u8(QByteArray& bytes)
{
    return reinterpret_cast<uint8_t*>(bytes.data());
}

// The span covers the whole array, which is the room BodyKey may use; the length to process is
// passed to encipher/decipher separately and may be smaller.
std::span<uint8_t> span(QByteArray& bytes)
{
    return {u8(bytes), size_t(bytes.size())};
}

// Copies the 24-byte array MakeTripleKey returns into a QByteArray, so it can be compared with hex
// text and fed to block24.
QByteArray tripleKey(QByteArrayView phrase)
{
    const std::array<uint8_t, 24> key = MakeTripleKey(phrase);
    return QByteArray(reinterpret_cast<const char*>(key.data()), 24);
}

// Only raw pointers reach CryptBlock24, so both key and in must hold at least 24 bytes; the output
// is always a fresh 24-byte array, with the input left unchanged.
QByteArray block24(const QByteArray& key, const QByteArray& in, CipherMode mode)
{
    QByteArray out(24, '\0');
    CryptBlock24(MakeBlockSchedules(u8(key), mode), u8(in), u8(out));
    return out;
}

// copy_n reads 24 bytes without checking the array's size, so the key passed in must hold at least
// 24 bytes.
std::array<uint8_t, 24> keyArray(const QByteArray& key)
{
    std::array<uint8_t, 24> out{};
    std::copy_n(u8(key), out.size(), out.begin());
    return out;
}

// Byte i is i*11+3 taken modulo 256 when stored as char, so i = 23 gives 256 and is stored as 0.
// Since 11 is odd, all 24 bytes differ.
QByteArray testBlock()
{
    QByteArray block(24, '\0');
    for (int i = 0; i < 24; ++i)
        block[i] = char(i * 11 + 3);
    return block;
}

// All three passes in order, so loops can visit each schedule slot of a block once.
const CipherPass kPasses[] = {CipherPass::First, CipherPass::Second, CipherPass::Third};

// Used in the folding test both as the starting value that phrase bytes are XORed into and as the
// key that enciphers each folded step.
const QByteArray kDefaultKey = hex("0123456789ABCDEFFEDCBA987654321089ABCDEF01234567");

// One known-answer case, with key, plaintext and ciphertext each given as 16 hex digits (8 bytes).
struct DesRow {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The classic worked example, FIPS 81 and the NIST SP 800-20 known-answer tables.
const DesRow kDesRows[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    // variable plaintext
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "2000000000000000", "2E8653104F3834EA"},
    {"0101010101010101", "1000000000000000", "4BD388FF6CD81D4F"},
    {"0101010101010101", "0800000000000000", "20B9E767B2FB1456"},
    {"0101010101010101", "0400000000000000", "55579380D77138EF"},
    {"0101010101010101", "0200000000000000", "6CC5DEFAAF04512F"},
    {"0101010101010101", "0100000000000000", "0D9F279BA5D87260"},
    {"0101010101010101", "0080000000000000", "D9031B0271BD5A0A"},
    {"0101010101010101", "0040000000000000", "424250B37C3DD951"},
    {"0101010101010101", "0020000000000000", "B8061B7ECD9A21E5"},
    {"0101010101010101", "0010000000000000", "F15D0F286B65BD28"},
    {"0101010101010101", "0008000000000000", "ADD0CC8D6E5DEBA1"},
    {"0101010101010101", "0004000000000000", "E6D5F82752AD63D1"},
    {"0101010101010101", "0002000000000000", "ECBFE3BD3F591A5E"},
    {"0101010101010101", "0001000000000000", "F356834379D165CD"},
    {"0101010101010101", "0000800000000000", "2B9F982F20037FA9"},
    {"0101010101010101", "0000400000000000", "889DE068A16F0BE6"},
    {"0101010101010101", "0000200000000000", "E19E275D846A1298"},
    {"0101010101010101", "0000100000000000", "329A8ED523D71AEC"},
    {"0101010101010101", "0000080000000000", "E7FCE22557D23C97"},
    {"0101010101010101", "0000040000000000", "12A9F5817FF2D65D"},
    {"0101010101010101", "0000020000000000", "A484C3AD38DC9C19"},
    {"0101010101010101", "0000010000000000", "FBE00A8A1EF8AD72"},
    {"0101010101010101", "0000008000000000", "750D079407521363"},
    {"0101010101010101", "0000004000000000", "64FEED9C724C2FAF"},
    {"0101010101010101", "0000002000000000", "F02B263B328E2B60"},
    {"0101010101010101", "0000001000000000", "9D64555A9A10B852"},
    {"0101010101010101", "0000000800000000", "D106FF0BED5255D7"},
    {"0101010101010101", "0000000400000000", "E1652C6B138C64A5"},
    {"0101010101010101", "0000000200000000", "E428581186EC8F46"},
    {"0101010101010101", "0000000100000000", "AEB5F5EDE22D1A36"},
    {"0101010101010101", "0000000080000000", "E943D7568AEC0C5C"},
    {"0101010101010101", "0000000040000000", "DF98C8276F54B04B"},
    {"0101010101010101", "0000000020000000", "B160E4680F6C696F"},
    {"0101010101010101", "0000000010000000", "FA0752B07D9C4AB8"},
    {"0101010101010101", "0000000008000000", "CA3A2B036DBC8502"},
    {"0101010101010101", "0000000004000000", "5E0905517BB59BCF"},
    {"0101010101010101", "0000000002000000", "814EEB3B91D90726"},
    {"0101010101010101", "0000000001000000", "4D49DB1532919C9F"},
    {"0101010101010101", "0000000000800000", "25EB5FC3F8CF0621"},
    {"0101010101010101", "0000000000400000", "AB6A20C0620D1C6F"},
    {"0101010101010101", "0000000000200000", "79E90DBC98F92CCA"},
    {"0101010101010101", "0000000000100000", "866ECEDD8072BB0E"},
    {"0101010101010101", "0000000000080000", "8B54536F2F3E64A8"},
    {"0101010101010101", "0000000000040000", "EA51D3975595B86B"},
    {"0101010101010101", "0000000000020000", "CAFFC6AC4542DE31"},
    {"0101010101010101", "0000000000010000", "8DD45A2DDF90796C"},
    {"0101010101010101", "0000000000008000", "1029D55E880EC2D0"},
    {"0101010101010101", "0000000000004000", "5D86CB23639DBEA9"},
    {"0101010101010101", "0000000000002000", "1D1CA853AE7C0C5F"},
    {"0101010101010101", "0000000000001000", "CE332329248F3228"},
    {"0101010101010101", "0000000000000800", "8405D1ABE24FB942"},
    {"0101010101010101", "0000000000000400", "E643D78090CA4207"},
    {"0101010101010101", "0000000000000200", "48221B9937748A23"},
    {"0101010101010101", "0000000000000100", "DD7C0BBD61FAFD54"},
    {"0101010101010101", "0000000000000080", "2FBC291A570DB5C4"},
    {"0101010101010101", "0000000000000040", "E07C30D7E4E26E12"},
    {"0101010101010101", "0000000000000020", "0953E2258E8E90A1"},
    {"0101010101010101", "0000000000000010", "5B711BC4CEEBF2EE"},
    {"0101010101010101", "0000000000000008", "CC083F1E6D9E85F6"},
    {"0101010101010101", "0000000000000004", "D2FD8867D50D2DFE"},
    {"0101010101010101", "0000000000000002", "06E7EA22CE92708F"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    // variable key
    {"8101010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4101010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"2101010101010101", "0000000000000000", "7AD16FFB79C45926"},
    {"1101010101010101", "0000000000000000", "D3746294CA6A6CF3"},
    {"0901010101010101", "0000000000000000", "809F5F873C1FD761"},
    {"0501010101010101", "0000000000000000", "C02FAFFEC989D1FC"},
    {"0301010101010101", "0000000000000000", "4615AA1D33E72F10"},
    {"0181010101010101", "0000000000000000", "2055123350C00858"},
    {"0141010101010101", "0000000000000000", "DF3B99D6577397C8"},
    {"0121010101010101", "0000000000000000", "31FE17369B5288C9"},
    {"0111010101010101", "0000000000000000", "DFDD3CC64DAE1642"},
    {"0109010101010101", "0000000000000000", "178C83CE2B399D94"},
    {"0105010101010101", "0000000000000000", "50F636324A9B7F80"},
    {"0103010101010101", "0000000000000000", "A8468EE3BC18F06D"},
    {"0101810101010101", "0000000000000000", "A2DC9E92FD3CDE92"},
    {"0101410101010101", "0000000000000000", "CAC09F797D031287"},
    {"0101210101010101", "0000000000000000", "90BA680B22AEB525"},
    {"0101110101010101", "0000000000000000", "CE7A24F350E280B6"},
    {"0101090101010101", "0000000000000000", "882BFF0AA01A0B87"},
    {"0101050101010101", "0000000000000000", "25610288924511C2"},
    {"0101030101010101", "0000000000000000", "C71516C29C75D170"},
    {"0101018101010101", "0000000000000000", "5199C29A52C9F059"},
    {"0101014101010101", "0000000000000000", "C22F0A294A71F29F"},
    {"0101012101010101", "0000000000000000", "EE371483714C02EA"},
    {"0101011101010101", "0000000000000000", "A81FBD448F9E522F"},
    {"0101010901010101", "0000000000000000", "4F644C92E192DFED"},
    {"0101010501010101", "0000000000000000", "1AFA9A66A6DF92AE"},
    {"0101010301010101", "0000000000000000", "B3C1CC715CB879D8"},
    {"0101010181010101", "0000000000000000", "19D032E64AB0BD8B"},
    {"0101010141010101", "0000000000000000", "3CFAA7A7DC8720DC"},
    {"0101010121010101", "0000000000000000", "B7265F7F447AC6F3"},
    {"0101010111010101", "0000000000000000", "9DB73B3C0D163F54"},
    {"0101010109010101", "0000000000000000", "8181B65BABF4A975"},
    {"0101010105010101", "0000000000000000", "93C9B64042EAA240"},
    {"0101010103010101", "0000000000000000", "5570530829705592"},
    {"0101010101810101", "0000000000000000", "8638809E878787A0"},
    {"0101010101410101", "0000000000000000", "41B9A79AF79AC208"},
    {"0101010101210101", "0000000000000000", "7A9BE42F2009A892"},
    {"0101010101110101", "0000000000000000", "29038D56BA6D2745"},
    {"0101010101090101", "0000000000000000", "5495C6ABF1E5DF51"},
    {"0101010101050101", "0000000000000000", "AE13DBD561488933"},
    {"0101010101030101", "0000000000000000", "024D1FFA8904E389"},
    {"0101010101018101", "0000000000000000", "D1399712F99BF02E"},
    {"0101010101014101", "0000000000000000", "14C1D7C1CFFEC79E"},
    {"0101010101012101", "0000000000000000", "1DE5279DAE3BED6F"},
    {"0101010101011101", "0000000000000000", "E941A33F85501303"},
    {"0101010101010901", "0000000000000000", "DA99DBBC9A03F379"},
    {"0101010101010501", "0000000000000000", "B7FC92F91D8E92E9"},
    {"0101010101010301", "0000000000000000", "AE8E5CAA3CA04E85"},
    {"0101010101010181", "0000000000000000", "9CC62DF43B6EED74"},
    {"0101010101010141", "0000000000000000", "D863DBB5C59A91A0"},
    {"0101010101010121", "0000000000000000", "A1AB2190545B91D7"},
    {"0101010101010111", "0000000000000000", "0875041E64C570F7"},
    {"0101010101010109", "0000000000000000", "5A594528BEBEF1CC"},
    {"0101010101010105", "0000000000000000", "FCDB3291DE21F0C0"},
    {"0101010101010103", "0000000000000000", "869EFD7F9F265A09"},
    // permutation operation
    {"1046913489980131", "0000000000000000", "88D55E54F54C97B4"},
    {"1007103489988020", "0000000000000000", "0C0CC00C83EA48FD"},
    {"10071034C8980120", "0000000000000000", "83BC8EF3A6570183"},
    {"1046103489988020", "0000000000000000", "DF725DCAD94EA2E9"},
    {"1086911519190101", "0000000000000000", "E652B53B550BE8B0"},
    {"1086911519580101", "0000000000000000", "AF527120C485CBB0"},
    {"5107B01519580101", "0000000000000000", "0F04CE393DB926D5"},
    {"1007B01519190101", "0000000000000000", "C9F00FFC74079067"},
    {"3107915498080101", "0000000000000000", "7CFD82A593252B4E"},
    {"3107919498080101", "0000000000000000", "CB49A2F9E91363E3"},
    {"10079115B9080140", "0000000000000000", "00B588BE70D23F56"},
    {"3107911598080140", "0000000000000000", "406A9A6AB43399AE"},
    {"1007D01589980101", "0000000000000000", "6CB773611DCA9ADA"},
    {"9107911589980101", "0000000000000000", "67FD21C17DBB5D70"},
    {"9107D01589190101", "0000000000000000", "9592CB4110430787"},
    {"1007D01598980120", "0000000000000000", "A6B7FF68A318DDD3"},
    {"1007940498190101", "0000000000000000", "4D102196C914CA16"},
    {"0107910491190401", "0000000000000000", "2DFA9F4573594965"},
    {"0107910491190101", "0000000000000000", "B46604816C0E0774"},
    {"0107940491190401", "0000000000000000", "6E7E6221A4F34E87"},
    {"19079210981A0101", "0000000000000000", "AA85E74643233199"},
    {"1007911998190801", "0000000000000000", "2E5A19DB4D1962D6"},
    {"10079119981A0801", "0000000000000000", "23A866A809D30894"},
    {"1007921098190101", "0000000000000000", "D812D961F017D320"},
    {"100791159819010B", "0000000000000000", "055605816E58608F"},
    {"1004801598190101", "0000000000000000", "ABD88E8B1B7716F1"},
    {"1004801598190102", "0000000000000000", "537AC95BE69DA1E1"},
    {"1004801598190108", "0000000000000000", "AED0F6AE3C25CDD8"},
    {"1002911598100104", "0000000000000000", "B3E35A5EE53E7B8D"},
    {"1002911598190104", "0000000000000000", "61C79C71921A2EF8"},
    {"1002911598100201", "0000000000000000", "E2F5728F0995013C"},
    {"1002911698100101", "0000000000000000", "1AEAC39A61F0A464"},
    // substitution table
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
    {"07A1133E4A0B2686", "0248D43806F67172", "868EBB51CAB4599A"},
    {"3849674C2602319E", "51454B582DDF440A", "7178876E01F19B2A"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "AF37FB421F8C4095"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "86A560F10EC6D85B"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "0CD3DA020021DC09"},
    {"43297FAD38E373FE", "762514B829BF486A", "EA676B2CB7DB2B7A"},
    {"07A7137045DA2A16", "3BDD119049372802", "DFD64A815CAF1A0F"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "5C513C9C4886C088"},
    {"37D06BB516CB7546", "164D5E404F275232", "0A2AEEAE3FF4AB77"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "EF1BF03E5DFA575A"},
    {"584023641ABA6176", "004BD6EF09176062", "88BF0DB6D70DEE56"},
    {"025816164629B007", "480D39006EE762F2", "A1F9915541020B56"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "6FBF1CAFCFFD0556"},
    {"4FB05E1515AB73A7", "072D43A077075292", "2F22E49BAB7CA1AC"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "5A6B612CC26CCE4A"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "5F4C038ED12B2E41"},
    {"1C587F1C13924FEF", "305532286D6F295A", "63FAC0D034D9F793"},
};

// Each row is checked both ways. The plaintext is enciphered with a schedule built with true, then
// the ciphertext is deciphered with one built with false. Output is upper-cased because the
// table's hex is upper-case.
TEST(TradeBodyCipher, DesLaneGivesPublishedResultsBothWays)
{
    for (const DesRow& row : kDesRows) {
        // Names the row's key and plaintext in any failure, since all rows run in one test.
        SCOPED_TRACE(std::string(row.key) + " " + row.plain);
        const QByteArray key = hex(row.key);
        const QByteArray plain = hex(row.plain);
        const QByteArray cipher = hex(row.cipher);
        QByteArray out(8, '\0');
        // out is reused for both directions; each call fills all 8 bytes, so no result from the
        // first call survives into the second check.
        bodycipher_testing::desLane(DesKeySchedule(u8(key), true), u8(plain), u8(out));
        EXPECT_EQ(out.toHex().toUpper(), QByteArray(row.cipher));
        bodycipher_testing::desLane(DesKeySchedule(u8(key), false), u8(cipher), u8(out));
        EXPECT_EQ(out.toHex().toUpper(), QByteArray(row.plain));
    }
}

TEST(TradeBodyCipher, BlockEqualsReferenceForRandomKeysAndBlocks)
{
    // A fixed seed makes the same 1000 key and block pairs come up on every run.
    std::mt19937 random(20240315);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 1000; ++i) {
        sim::SimBodyCipher::Key key;
        for (uint8_t& b : key)
            b = uint8_t(byte(random));  // parity bits at random: they must not matter
        QByteArray in(24, '\0');
        for (char& b : in)
            b = char(byte(random));
        // A new reference is made for each key, so no state from an earlier pair's setKey carries
        // over.
        sim::SimBodyCipher reference;
        reference.setKey(key);
        const QByteArray keyBytes(reinterpret_cast<const char*>(key.data()), 24);
        // Both directions are checked against the same random input, not as a round trip, so each
        // mode is matched against the reference on its own.
        for (CipherMode mode : {CipherMode::Encipher, CipherMode::Decipher}) {
            QByteArray expected = in;
            reference.cryptBlock24(u8(expected), mode == CipherMode::Encipher ? sim::SimBodyCipher::Encipher
                                                                              : sim::SimBodyCipher::Decipher);
            // ASSERT stops the test at the first mismatch rather than reporting up to 2000 of
            // them; the message names the pair and mode.
            ASSERT_EQ(block24(keyBytes, in, mode), expected) << "pair " << i << " mode " << int(mode);
        }
    }
}

// Buffers of 0 to 50 whole blocks, n = 0 included: an empty buffer must still succeed. Enciphering
// must equal the reference's encrypt of the same phrase, and deciphering must give back the
// plaintext.
TEST(TradeBodyCipher, DecipherInvertsEncipherForWholeBlocks)
{
    const BodyKey key("Sim#Trade$001");
    const sim::SimBodyCipher reference(QByteArray("Sim#Trade$001"));
    std::mt19937 random(7);
    for (int n = 0; n <= 50; ++n) {
        QByteArray plain(24 * n, '\0');
        for (char& b : plain)
            b = char(random());
        QByteArray buffer = plain;
        // The length passed is the buffer's full size, a multiple of 24, so no rounding up is
        // involved here.
        ASSERT_TRUE(key.encipher(span(buffer), size_t(buffer.size())));
        EXPECT_EQ(buffer, reference.encrypt(plain)) << n;
        ASSERT_TRUE(key.decipher(span(buffer), size_t(buffer.size())));
        EXPECT_EQ(buffer, plain) << n;
    }
}

// Pins the folded keys for the empty phrase and for one fixed phrase, and the enciphering of bytes
// 0 to 23 under that phrase's key, to fixed hex values.
TEST(TradeBodyCipher, FoldingGivesFixedKeys)
{
    EXPECT_EQ(tripleKey("").toHex().toUpper(), "58BDA496FB829DAAF73854E4F02858D16F98A7B80F733E05");
    EXPECT_EQ(tripleKey("Sim#Trade$001").toHex().toUpper(), "E6337DCCBAC1797679655BC7757FFF040DDBAE38A8EEB637");

    const BodyKey key("Sim#Trade$001");
    QByteArray buffer(24, '\0');
    for (int i = 0; i < 24; ++i)
        buffer[i] = char(i);
    ASSERT_TRUE(key.encipher(span(buffer), 24));
    EXPECT_EQ(buffer.toHex().toUpper(), "23F399F2E660FA4881D6355CC1130D8FD96EB3C012425062");
}

// 'A' is 0x41 and 0xC1 is 0x41 with the top bit set; equal keys show only the low seven bits of
// each character count.
TEST(TradeBodyCipher, FoldingTakesSevenBitsAndStepsEveryTwentyFourCharacters)
{
    EXPECT_EQ(tripleKey("A"), tripleKey("\xC1"));
    // Text ends at its first NUL.
    EXPECT_EQ(tripleKey(QByteArrayView("AB\0CD", 5)), tripleKey("AB"));

    // Rebuilds the fold by hand for exactly 24 characters: each character is XORed into the byte
    // at its position in kDefaultKey, then the 24 bytes are enciphered once under kDefaultKey.
    const QByteArray phrase24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
    QByteArray step = kDefaultKey;
    for (int i = 0; i < 24; ++i)
        step[i] = char(step[i] ^ phrase24[i]);
    step = block24(kDefaultKey, step, CipherMode::Encipher);
    EXPECT_EQ(tripleKey(phrase24), step);

    // 0xDA without its top bit is 0x5A, 'Z'. The 25th character goes back to byte 0 of the
    // previous step's result, and that block is enciphered again, so each 24 characters make one
    // step.
    const QByteArray phrase25 = phrase24 + char(0xDA);  // 'Z' with the top bit set
    QByteArray second = step;
    second[0] = char(second[0] ^ 'Z');
    EXPECT_EQ(tripleKey(phrase25), block24(kDefaultKey, second, CipherMode::Encipher));
}

// Both BodyKey's constructor and MakeTripleKey are given a mutable phrase, and neither may change
// its bytes.
TEST(TradeBodyCipher, SetBodyKeyLeavesCallersTextAlone)
{
    QByteArray phrase = "Sim#Trade$001";
    BodyKey key(phrase);
    EXPECT_EQ(phrase, "Sim#Trade$001");
    const QByteArray before = phrase;
    // The derived key is dropped; only the phrase's bytes are checked afterwards.
    MakeTripleKey(phrase);
    EXPECT_EQ(phrase, before);
}

// Flipping the low bit of byte 20, which lies in the third lane, must change every 8-byte lane of
// the output. This shows each lane's result depends on bytes outside it.
TEST(TradeBodyCipher, EveryInputByteReachesEveryLane)
{
    const QByteArray key = tripleKey("Sim#Trade$001");
    // The 0x5A fill is overwritten in full by the loop below; bytes are i*7, from 0 up to 161.
    QByteArray in(24, '\x5A');
    for (int i = 0; i < 24; ++i)
        in[i] = char(i * 7);
    QByteArray flipped = in;
    flipped[20] = char(flipped[20] ^ 0x01);
    const QByteArray a = block24(key, in, CipherMode::Encipher);
    const QByteArray b = block24(key, flipped, CipherMode::Encipher);
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_NE(a.mid(lane * 8, 8), b.mid(lane * 8, 8)) << "lane " << lane;
}

// Three identical input lanes under one key must give three different output lanes, so the lanes
// are not enciphered apart from each other.
TEST(TradeBodyCipher, LaneExchangesMakeEqualLanesDiffer)
{
    const QByteArray lane = hex("0123456789ABCDEF");
    const QByteArray in = lane + lane + lane;
    const QByteArray out = block24(tripleKey("Sim#Trade$001"), in, CipherMode::Encipher);
    EXPECT_NE(out.mid(0, 8), out.mid(8, 8));
    EXPECT_NE(out.mid(8, 8), out.mid(16, 8));
    EXPECT_NE(out.mid(0, 8), out.mid(16, 8));

    // With one key three times, E D E of a lane alone is single DES; the
    // exchanges are what makes the block differ from it.
    const QByteArray k = hex("133457799BBCDFF1");
    // The same 8-byte key in all three passes; sim::SimBodyCipher::desLane gives the single-lane
    // result it is compared against.
    const QByteArray sameKeys = k + k + k;
    const QByteArray block = block24(sameKeys, in, CipherMode::Encipher);
    const std::array<uint8_t, 8> single = sim::SimBodyCipher::desLane(u8(k), u8(lane), true);
    const QByteArray singleBytes(reinterpret_cast<const char*>(single.data()), 8);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(block.mid(i * 8, 8), singleBytes) << "lane " << i;
}

// A length of 0 succeeds and leaves the buffer alone. A length of 25 rounds up to 48, so with
// bytes 25 to 47 already zero it must encipher exactly as a length of 48 does.
TEST(TradeBodyCipher, LengthsRoundUpAndShortBuffersAreRefused)
{
    const BodyKey key("Sim#Trade$001");
    QByteArray untouched(24, '\x11');
    ASSERT_TRUE(key.encipher(span(untouched), 0));
    EXPECT_EQ(untouched, QByteArray(24, '\x11'));

    QByteArray body(48, '\0');
    for (int i = 0; i < 25; ++i)
        body[i] = char('a' + i);
    QByteArray as25 = body;
    QByteArray as48 = body;
    ASSERT_TRUE(key.encipher(span(as25), 25));
    ASSERT_TRUE(key.encipher(span(as48), 48));
    EXPECT_EQ(as25, as48);

    // 47 bytes cannot hold 25 rounded up to 48, so both directions must refuse. The buffer must
    // stay byte for byte as it was, with nothing done in part.
    QByteArray tooShort = body.left(47);
    const QByteArray before = tooShort;
    EXPECT_FALSE(key.encipher(span(tooShort), 25));
    EXPECT_FALSE(key.decipher(span(tooShort), 25));
    EXPECT_EQ(tooShort, before);

    // BodyPadded fills with zero bytes up to the next multiple of 24: "abc" gains 21 zeros, 24
    // bytes stay 24, and empty input stays empty.
    EXPECT_EQ(BodyPadded("abc"), QByteArray("abc") + QByteArray(21, '\0'));
    EXPECT_EQ(BodyPadded(QByteArray(24, 'x')).size(), 24);
    EXPECT_TRUE(BodyPadded("").isEmpty());
}

// Schedules copied out of one key and into a default-built key must make the two keys cipher alike
// in both directions.
TEST(TradeBodyCipher, SchedulesCopiedOutAndBackInCipherAsBefore)
{
    const BodyKey original("Sim#Trade$001");
    ScheduleWords encipher;
    ScheduleWords decipher;
    original.copySchedulesOut(CipherMode::Encipher, encipher);
    original.copySchedulesOut(CipherMode::Decipher, decipher);

    // The area holds the key's schedules pass by pass.
    const BlockSchedules expected = MakeBlockSchedules(u8(tripleKey("Sim#Trade$001")), CipherMode::Encipher);
    // Each pass's slice of the copied area must equal the words MakeBlockSchedules builds for that
    // pass from the folded key.
    for (CipherPass pass : kPasses)
        EXPECT_TRUE(std::ranges::equal(encipher.pass(pass), expected.pass[size_t(pass)].words)) << int(pass);

    BodyKey restored;   // the all-zero key until the schedules go in
    const QByteArray block = testBlock();
    // The keys must differ before the copy, or the equality checked afterwards would prove
    // nothing.
    ASSERT_NE(restored.enciphered(block), original.enciphered(block));
    // Both modes are copied in; the final check of deciphering needs the decipher schedules as
    // well.
    restored.copySchedulesIn(CipherMode::Encipher, encipher);
    restored.copySchedulesIn(CipherMode::Decipher, decipher);
    EXPECT_EQ(restored.enciphered(block), original.enciphered(block));
    EXPECT_EQ(restored.deciphered(original.enciphered(block)), block);
}

// For each pass in turn, copying one pass from another key must change only that pass of the
// encipher schedules. Enciphering must then match a block built from the mixed schedules, and
// deciphering must still use the key's own schedules.
TEST(TradeBodyCipher, OneScheduleCopiedInChangesOnlyItsPass)
{
    const QByteArray mine = tripleKey("Sim#Trade$001");
    const QByteArray theirs = tripleKey("Other#Phrase$2");
    const BodyKey other = BodyKey::fromBytes(keyArray(theirs));
    const QByteArray block = testBlock();
    for (CipherPass pass : kPasses) {
        SCOPED_TRACE(int(pass));
        // A fresh key is built for each pass, so a schedule copied in on an earlier loop does not
        // carry over.
        BodyKey key = BodyKey::fromBytes(keyArray(mine));
        ScheduleWords before;
        key.copySchedulesOut(CipherMode::Encipher, before);

        // Copying one pass out leaves the other passes of the area alone.
        ScheduleWords area;
        // The area first holds all of the key's own schedules; copyScheduleOut then overwrites
        // only the chosen pass with the other key's words.
        key.copySchedulesOut(CipherMode::Encipher, area);
        other.copyScheduleOut(CipherMode::Encipher, pass, area);
        ScheduleWords otherWords;
        other.copySchedulesOut(CipherMode::Encipher, otherWords);
        for (CipherPass each : kPasses) {
            // For the chosen pass the area must hold the other key's words, and for every other
            // pass the words it had before.
            const ScheduleWords& source = each == pass ? otherWords : before;
            EXPECT_TRUE(std::ranges::equal(area.pass(each), source.pass(each))) << "area pass " << int(each);
        }

        // Copying the area back in and reading all schedules out again must return exactly the
        // area's words.
        key.copyScheduleIn(CipherMode::Encipher, pass, area);
        ScheduleWords after;
        key.copySchedulesOut(CipherMode::Encipher, after);
        EXPECT_EQ(after.words, area.words);

        // The reference block takes the key's schedules with only the chosen pass swapped for the
        // other key's, the same mix the key should now hold.
        BlockSchedules mixed = MakeBlockSchedules(u8(mine), CipherMode::Encipher);
        mixed.pass[size_t(pass)] = MakeBlockSchedules(u8(theirs), CipherMode::Encipher).pass[size_t(pass)];
        QByteArray expected(24, '\0');
        CryptBlock24(mixed, u8(block), u8(expected));
        EXPECT_EQ(key.enciphered(block), expected);
        // The other direction keeps its schedules.
        EXPECT_EQ(key.deciphered(BodyKey::fromBytes(keyArray(mine)).enciphered(block)), block);
    }
}

// The four bytes of each half of an 8-byte block are reversed, so 01 02 03 04 becomes 04 03 02 01.
// A second call restores the input; all zeros stay unchanged.
TEST(TradeBodyCipher, ByteOrderReversesWithinEachHalfOfABlock)
{
    const std::pair<const char*, const char*> rows[] = {
        {"0102030405060708", "0403020108070605"},
        {"0000000000000000", "0000000000000000"},
        {"A1B2C3D4E5F60718", "D4C3B2A11807F6E5"},
    };
    for (const auto& [in, out] : rows) {
        QByteArray block = hex(in);
        ReverseWordBytes(std::span<uint8_t, 8>(u8(block), 8));
        EXPECT_EQ(block, hex(out)) << in;
        ReverseWordBytes(std::span<uint8_t, 8>(u8(block), 8));
        EXPECT_EQ(block, hex(in)) << in;
    }
}

} // namespace
