// Bodies of the order, cancel, fund, bank and password requests, read back by
// the simulated trade server's own deciphering.
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/TradeRequestBodies.h"
#include "Classes/trade/TradeWire.h"
#include "tests/core/orders_support.h"
#include "tools/sim/SimBodyCipher.h"
#include "tools/sim/TradeSimRequest.h"

#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace tradebodies;
using orderstest::kP;
using orderstest::kPNoType;

namespace {

// What tradesim reads of one body: enciphered under the shared pass phrase
// by the client, deciphered by the simulator's OpenSSL cipher.
sim::TradeSimRequest serverReading(const RequestBody& body)
{
    // The body goes through the client's full packet build, under a key derived from the shared
    // pass phrase and with fixed header values. It then goes through the simulator's own reader. A
    // parse error is recorded as a failure, but the request is still returned, so the caller's
    // comparison fails too.
    const BodyKey key(tradeaccount::kPassPhrase);
    sim::TradeSimRequest request;
    request.packet = makeRequestPacket(0x1122334455667788ULL, makedword(7, 3), body.bytes, key);
    const sim::SimBodyCipher cipher(tradeaccount::kPassPhrase);
    const sim::TradeSimRequestReader reader(cipher);
    const std::optional<QString> error = reader.parsePacket(request);
    EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    return request;
}

// One builder call paired with the exact text expected from it.
struct BodyCase {
    const char* name;
    std::function<std::optional<RequestBody>()> build;
    std::optional<QByteArray> expected;   // none: nothing is built
};

// Each case must agree on whether a body is built. A mismatch stops the rest of the list, because
// ASSERT returns from checkCases. A built body is compared twice: as the simulator decoded it off
// the wire, and as the builder's own text(). This keeps the sent bytes and the log text in step.
void checkCases(const QList<BodyCase>& cases)
{
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RequestBody> body = c.build();
        ASSERT_EQ(body.has_value(), c.expected.has_value());
        // A refused builder has nothing to send, and its nullopt expectation was already confirmed
        // above.
        if (!body)
            continue;
        EXPECT_EQ(serverReading(*body).body, *c.expected);
        EXPECT_EQ(body->text(), *c.expected);
    }
}

const AccountPreamble& P()
{
    // Built on first use and shared by every case in the file.
    static const AccountPreamble p = orderstest::preamble();
    return p;
}

using orderstest::kGddm;

const QString kCode = QStringLiteral("600000");

} // namespace

TEST(OrderBodies, ExactText)
{
    // Types 62 and 4 build the same text. The price string is written exactly as given, leading
    // space included. The bool argument of order() becomes F133=2 when true and F133=0 when false.
    // Each builder refuses its own set of types, as the nullopt cases show.
    checkCases({
        {"type 62", [] { return orderData(62, P(), kGddm, kCode, 0); }, kP + "FuncID=102&F140=600000&F110=0&"},
        {"type 4", [] { return orderData(4, P(), kGddm, kCode, 1); }, kP + "FuncID=102&F140=600000&F110=0&"},
        {"type 51", [] { return orderData(51, P(), kGddm, kCode, 1); },
         kP + "FuncID=1124&F140=600000&F130=1&F123=A123456789&F110=0&F213='G'&F113=0"},
        {"type 5", [] { return maxQuantity(5, P(), kGddm, kCode, "10.50", 0, 0, 1234.5); },
         kP + "FuncID=110&F140=600000&F130=0&F123=A123456789&F949=10.50&F301=1234.500&F166=0&F110=0&F213='G'&"},
        {"type 9 market sell", [] { return order(9, P(), kGddm, kCode, "1.000", 500, 68, false, 4); },
         kP + "FuncID=202&F123=A123456789&F130=68&F140=600000&F145=1.000&F133=0&F144=500&F166=4&F110=0&"},
        {"type 9 zqflag", [] { return order(9, P(), kGddm, kCode, "10.00", 100, 0, true, 0); },
         kP + "FuncID=202&F123=A123456789&F130=0&F140=600000&F145=10.00&F133=2&F144=100&F166=0&F110=0&"},
        {"type 9 price kept", [] { return order(9, P(), kGddm, kCode, " 10.5", 100, 0, false, 0); },
         kP + "FuncID=202&F123=A123456789&F130=0&F140=600000&F145= 10.5&F133=0&F144=100&F166=0&F110=0&"},
        {"type 7 on the order data builder", [] { return orderData(7, P(), kGddm, kCode, 0); }, std::nullopt},
        {"type 7 on the maximum builder", [] { return maxQuantity(7, P(), kGddm, kCode, "1", 0, 0, 1); }, std::nullopt},
        {"type 6 on the maximum builder", [] { return maxQuantity(6, P(), kGddm, kCode, "1", 0, 0, 1); }, std::nullopt},
        {"type 7 on the order builder", [] { return order(7, P(), kGddm, kCode, "1", 100, 0, false, 0); }, std::nullopt},
    });
}

TEST(OrderBodies, AvailableFundsAsDoubleWithThreeDecimals)
{
    // Oracle: Python's "%.3f" of the same double.
    for (const auto& [value, text] : {std::pair{99999.99, QByteArray("99999.990")},
                                      std::pair{1234567.89, QByteArray("1234567.890")}}) {
        // F301 is the funds double written with three decimals, for example 99999.99 becomes
        // "99999.990".
        const auto body = maxQuantity(5, P(), kGddm, kCode, "10.50", 0, 0, value);
        ASSERT_TRUE(body);
        EXPECT_EQ(serverReading(*body).value("F301").toUtf8(), text);
        QProcess python;
        // Seventeen significant digits hand Python the same double the builder received.
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                                QStringLiteral("print('%.3f' % float('%1'), end='')").arg(value, 0, 'g', 17)});
        // The cross-check runs only where python3 starts and exits with 0 within ten seconds.
        // Elsewhere it is skipped without a failure.
        if (python.waitForFinished(10000) && python.exitCode() == 0) {
            EXPECT_EQ(python.readAllStandardOutput(), text);
        }
    }
}

TEST(OrderBodies, Cancel)
{
    const auto body = cancel(P(), kCode, "1001", "1", "1", kGddm, "1");
    ASSERT_TRUE(body);
    const sim::TradeSimRequest read = serverReading(*body);
    // The cancel body uses the preamble without its type field, and the order number goes into
    // F146.
    EXPECT_EQ(read.body, kPNoType + "FuncID=200&F123=A123456789&F130=1&F125=1&F100=1&F140=600000&F146=1001&F110=0&");
    // Counting F125 catches the field being written twice.
    EXPECT_EQ(read.count("F125"), 1);
    // An order number that would smuggle a second pair is refused.
    EXPECT_FALSE(cancel(P(), kCode, "1001&F146=2", "1", "1", kGddm, "1"));
    // Values the server handed out may hold "=".
    EXPECT_TRUE(cancel(P(), kCode, "10=01", "1", "1", kGddm, "1"));
}

TEST(FundBodies, FixedFields)
{
    // Fund company, account and product code shared by every case.
    const QString gs = QStringLiteral("01"), zh = QStringLiteral("J0001"), jj = QStringLiteral("000001");
    // Supplies the date that the type 25 body writes as F409.
    const QDate today(2024, 1, 5);
    const state::DateSave dates{20240101, 20240105};
    // Shared front of the type 82 and type 83 bodies. F449 carries the 3 passed to fundOrder2.
    const QByteArray plan2130 = "FuncID=2130&F426=01&F417=J0001&F449=3&F402=000001&F405=1000.00&F485=&F1223=0&";
    // Types 24 and 78 differ only by the trailing F1223=0. With the flag false, the three strings
    // after it are not written. With the flag true they fill F142, F146 and F169, and F113 becomes
    // 1. The dates pair ends both plan bodies as F126 and F127. Types 23 and 84 build nothing.
    checkCases({
        {"type 24", [&] { return fundOrder(24, P(), jj, gs, zh, "1000.00", 0, 0, 0, 1, "", today); },
         kPNoType + "FuncID=2100&F426=01&F417=J0001&F402=000001&F405=1000.00&F485=&F400=1&F429=0&"},
        {"type 78", [&] { return fundOrder(78, P(), jj, gs, zh, "1000.00", 0, 0, 0, 1, "", today); },
         kPNoType + "FuncID=2100&F426=01&F417=J0001&F402=000001&F405=1000.00&F485=&F400=1&F429=0&F1223=0&"},
        {"type 25", [&] { return fundOrder(25, P(), jj, gs, zh, "500", 0, 0, 0, 2, "", today); },
         kPNoType + "FuncID=2100&F426=01&F417=J0001&F402=000001&F400=2&F404=500&F468=0&F409=20240105&"},
        {"type 26", [&] { return fundOrder(26, P(), jj, gs, zh, "500", 0, 0, 1, 2, "", today); },
         kPNoType + "FuncID=2114&F426=01&F417=J0001&F402=000001&F408=1&"},
        {"type 82", [&] { return fundOrder2(82, P(), jj, gs, zh, "1000.00", 3, "", false, "d", "b", "l", dates); },
         kPNoType + plan2130 + "F113=0&F126=20240101&F127=20240105&"},
        {"type 83", [&] { return fundOrder2(83, P(), jj, gs, zh, "1000.00", 3, "", false, "d", "b", "l", dates); },
         kPNoType + plan2130 + "F113=0&F126=20240101&F127=20240105&"},
        {"type 83 xgflag", [&] { return fundOrder2(83, P(), jj, gs, zh, "1000.00", 3, "", true, "20240102", "3001", "9", dates); },
         kPNoType + plan2130 + "F113=1&F142=20240102&F146=3001&F169=9&F126=20240101&F127=20240105&"},
        {"2104", [&] { return fundConvert(P(), gs, zh, "000001", "000002", "100", 0, 0); },
         kP + "FuncID=2104&F426=01&F417=J0001&F402=000001&F407=000002&F405=100&F468=0&F429=0&"},
        {"2102", [&] { return fundCancel(P(), kGddm, jj, gs, zh, "20240105", "100", "1000.00", "3001"); },
         kP + "FuncID=2102&F123=A123456789&F426=01&F417=J0001&F402=000001&F142=20240105&F404=100&F405=1000.00&F146=3001&F429=&"},
        {"type 23", [&] { return fundOrder(23, P(), jj, gs, zh, "1", 0, 0, 0, 1, "", today); }, std::nullopt},
        {"type 84", [&] { return fundOrder2(84, P(), jj, gs, zh, "1", 3, "", false, "", "", "", dates); }, std::nullopt},
    });
}

TEST(FundBodies, PlanWritesExpiryConditionOnlyForKindsOneAndTwo)
{
    // Only the kind varies; every other argument is fixed, so the two loops compare like with
    // like.
    const auto plan = [](const QString& kind) {
        return fundPlan(P(), "000001", "01", "J0001", "4001", kind, "15", "20240101", "20251231", "500.00", "L1",
                        "<QMTJ>", "1", "20240105");
    };
    // Kinds 1 and 2 put F1227 between F169 and F1228.
    for (const QString& kind : {QStringLiteral("1"), QStringLiteral("2")}) {
        const auto body = plan(kind);
        ASSERT_TRUE(body);
        EXPECT_EQ(serverReading(*body).body,
                  kPNoType + "FuncID=2132&F426=01&F417=J0001&F402=000001&F234=" + kind.toUtf8()
                      + "&F449=15&F126=20240101&F146=4001&F127=20251231&F405=500.00&F169=L1&F1227=<QMTJ>&F1228=1&"
                        "F142=20240105&F429=&");
    }
    // Kinds 0 and 3 leave out F1227, join F169 straight to F1228, and still build the body.
    for (const QString& kind : {QStringLiteral("0"), QStringLiteral("3")}) {
        const auto body = plan(kind);
        ASSERT_TRUE(body);
        const sim::TradeSimRequest read = serverReading(*body);
        EXPECT_FALSE(read.has("F1227"));
        EXPECT_TRUE(read.body.endsWith("F169=L1&F1228=1&F142=20240105&F429=&"));
    }
}

TEST(FundBodies, ListDrivenForm)
{
    // Empty lists are accepted and build only the function and F113=1.
    const auto empty = fundForm(P(), {}, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(serverReading(*empty).body, kPNoType + "FuncID=2118&F113=1&");

    // Every W and S entry is distinct, so each key's value shows which list index it came from.
    QStringList W;
    for (int i = 0; i < 16; ++i)
        W << QStringLiteral("w%1").arg(i);
    W[1] = QStringLiteral("成长");
    W[2] = QStringLiteral("定投");
    QStringList S;
    for (int i = 0; i < 9; ++i)
        S << QStringLiteral("s%1").arg(i);
    const auto full = fundForm(P(), W, S);
    ASSERT_TRUE(full);
    const sim::TradeSimRequest read = serverReading(*full);
    QList<QByteArray> keys;
    for (const sim::TradeSimPair& pair : read.pairs)
        keys << pair.key;
    const QList<QByteArray> preambleKeys = {"FUNCTYPE", "BranchID", "MAC", "F120", "F134", "F121", "FuncID"};
    const QList<QByteArray> fieldKeys = {"F426", "F125", "F123", "F417", "F113", "F122", "F464", "F950", "F128",
                                         "F129", "F450", "F452", "F454", "F455", "F456", "F463", "F457", "F458",
                                         "F459", "F465", "F467", "F952", "F953", "F466", "F468"};
    // The key order is fixed: the preamble keys, then every field key in this order when both
    // lists are full.
    EXPECT_EQ(keys, preambleKeys + fieldKeys);
    // W[14] goes to F125, W[15] to F123 and W[13] to F417. S[8] goes to F450, S[1] to F452, S[3]
    // to F458 and S[0] to F952. F122 and F464 both take W[1], and F950 takes W[2].
    EXPECT_EQ(read.value("F125"), "w14");
    EXPECT_EQ(read.value("F123"), "w15");
    EXPECT_EQ(read.value("F417"), "w13");
    EXPECT_EQ(read.value("F450"), "s8");
    EXPECT_EQ(read.value("F452"), "s1");
    EXPECT_EQ(read.value("F458"), "s3");
    EXPECT_EQ(read.value("F952"), "s0");
    // tradesim decodes the two pieces as GB 18030.
    EXPECT_EQ(read.value("F122"), QStringLiteral("成长"));
    EXPECT_EQ(read.value("F464"), QStringLiteral("成长"));
    EXPECT_EQ(read.value("F950"), QStringLiteral("定投"));
    // The bytes themselves (oracle: iconv -t GB18030).
    EXPECT_TRUE(read.body.contains("F122=\xB3\xC9\xB3\xA4&F464=\xB3\xC9\xB3\xA4&F950=\xB6\xA8\xCD\xB6&"));
    // F128 carries W[3].
    EXPECT_TRUE(read.body.contains("F128=w3&"));
    // The log text is the body as built, all UTF-8.
    EXPECT_TRUE(full->text().contains("F122=成长&F464=成长&F950=定投&"));

    // Three selections: no F458 and no F450, and the body is still built.
    const auto short3 = fundForm(P(), W, S.mid(0, 3));
    ASSERT_TRUE(short3);
    const sim::TradeSimRequest readShort = serverReading(*short3);
    EXPECT_FALSE(readShort.has("F458"));
    EXPECT_FALSE(readShort.has("F450"));
    // F452 comes from S[1], which a list of three still has. F458 and F450 need S[3] and S[8].
    EXPECT_TRUE(readShort.has("F452"));
}

TEST(BankBodies, ExactText)
{
    const QString sec = "888888", code = "0102", bankPw = "654321", money = "5000.00", id = "6222000011112222";
    const QString wtfs = "7";
    // Type 14 writes the WTFS value as F110 and the direction as F1108. Types 16 and 97 share
    // FuncID 904 and leave out the preamble's type field, and 97 adds the serial as F1106. bank2
    // always writes F1106, and its F113 follows the argument. The password body is spelled out in
    // full because it drops F134 and F121 from the preamble and writes the old password as F134
    // after FuncID. Both bank builders refuse type 15.
    checkCases({
        {"type 14", [&] { return bank(14, P(), wtfs, kGddm, sec, 1, code, bankPw, money, id, 0); },
         kP + "FuncID=900&F110=7&F123=A123456789&F135=888888&F1101=0102&F1104=654321&F1103=6222000011112222&F1108=1&"
              "F1107=5000.00&F132=0&F113=0&"},
        {"type 16", [&] { return bank(16, P(), wtfs, kGddm, sec, 1, code, bankPw, money, id, 0); },
         kPNoType + "FuncID=904&F135=888888&F1101=0102&F1104=654321&F1103=6222000011112222&F132=0&F113=1&"},
        {"type 97", [&] { return bank2(97, P(), sec, code, bankPw, id, 0, 1, "20240105001"); },
         kPNoType + "FuncID=904&F135=888888&F1101=0102&F1104=654321&F1103=6222000011112222&F132=0&F113=1&"
                    "F1106=20240105001&"},
        {"type 16 second form", [&] { return bank2(16, P(), sec, code, bankPw, id, 0, 0, "x"); },
         kPNoType + "FuncID=904&F135=888888&F1101=0102&F1104=654321&F1103=6222000011112222&F132=0&F113=0&F1106=x&"},
        {"type 13", [&] { return password(P(), "111111", "222222"); },
         "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&FuncID=106&F110=0&F134=111111&F136=222222&"},
        {"type 15 on the first bank builder",
         [&] { return bank(15, P(), wtfs, kGddm, sec, 1, code, bankPw, money, id, 0); }, std::nullopt},
        {"type 15 on the second bank builder", [&] { return bank2(15, P(), sec, code, bankPw, id, 0, 1, "s"); },
         std::nullopt},
    });
}

TEST(TradeBodies, RefusedValuesBuildNothing)
{
    // The pair separators, CR, LF and NUL are refused in the price, the funds password, the new
    // password and a form entry alike. Unlike the cancel order number, these fields refuse "="
    // too.
    for (const QString& bad : {QStringLiteral("a&b"), QStringLiteral("a=b"), QStringLiteral("a\rb"),
                              QStringLiteral("a\nb"), QString(QChar(0))}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(order(9, P(), kGddm, kCode, bad, 100, 0, false, 0));
        EXPECT_FALSE(bank(14, P(), "7", kGddm, bad, 1, "0102", "1", "1", "1", 0));
        EXPECT_FALSE(password(P(), "1", bad));
        EXPECT_FALSE(fundForm(P(), {QStringLiteral("01"), bad}, {}));
    }
}
