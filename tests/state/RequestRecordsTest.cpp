// The bounds-checked byte reader and the trade login input.
#include "Classes/state/InputSave.h"
#include "Classes/state/NuvBytes.h"
#include "Classes/state/RequestRecords.h"

#include <array>
#include <gtest/gtest.h>

using namespace state;

TEST(GetNuvBytes, CopiesOnlyWholeRangesInsideTheBuffer)
{
    // The bytes are 1 through 20, so the byte at location L holds L+1. This lets the check confirm
    // both the start position and the length of a copy.
    QByteArray buffer(20, Qt::Uninitialized);
    for (int i = 0; i < buffer.size(); ++i)
        buffer[i] = char(i + 1);
    struct Case {
        uint64_t location;
        uint64_t length;
        bool copies;
    };
    // {16,4} ends exactly at byte 20 and {17,4} overruns it by one. {20,0} is an empty copy at the
    // end and {21,0} starts past it. The remaining cases use values where location plus length
    // wraps in 32 or 64 bits; for example, {UINT64_MAX,2} sums to 1.
    const Case cases[] = {
        {16, 4, true},          {0, 4, true},           {17, 4, false},         {20, 0, true},
        {21, 0, false},         {0x7FFFFFFF, 0, false}, {0xFFFFFFF0, 0x20, false}, {0x7FFFFFF0, 0x20, false},
        {4, UINT64_MAX, false}, {UINT64_MAX, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.location << "," << c.length);
        std::array<unsigned char, 8> destination;
        // Prefilling with 0xAA makes any stray write visible.
        destination.fill(0xAA);
        const bool copied = getNuvBytes(buffer, destination.data(), c.location, c.length);
        // Only copies of non-zero length are checked for success. For {20,0} the return value is
        // not examined.
        if (c.copies && c.length > 0) {
            EXPECT_TRUE(copied);
            for (uint64_t i = 0; i < c.length; ++i)
                EXPECT_EQ(destination[i], (unsigned char)(c.location + i + 1));
        }
        // Bytes beyond the copied length must stay 0xAA. When a copy is refused, that means all
        // eight bytes, so a refusal must write nothing.
        for (uint64_t i = c.copies ? c.length : 0; i < destination.size(); ++i)
            EXPECT_EQ(destination[i], 0xAA) << "byte " << i;
    }
}

TEST(InputSave, SecondPasswordReplacesTheFirst)
{
    InputSave input;
    input.releasePassword();  // harmless on an empty record
    EXPECT_TRUE(input.password().isEmpty());
    input.setjyPassword("\x01\x02\x03\x04", 4);
    // The second call must replace the stored bytes, not append to them.
    input.setjyPassword("\x09\x08", 2);
    EXPECT_EQ(input.password().toByteArray(), QByteArray("\x09\x08", 2));
    input.releasePassword();
    EXPECT_TRUE(input.password().isEmpty());
}

TEST(InputSave, ClearForLogoutKeepsTypeAndOrderMethod)
{
    InputSave input;
    input.accoutType = 8;
    input.wtfs = QStringLiteral("32");
    input.gddm = QStringLiteral("A123456789");
    input.branchId = QStringLiteral("12");
    input.accout = QStringLiteral("110000123");
    input.sessionID = 0x1122334455667788ULL;
    input.setjyPassword("ab", 2);
    input.setauthPassword("cd", 2);
    input.setReloginSession("token", 5);

    // clears the account identity, all three secrets and the session ID, while accoutType and wtfs
    // must survive.
    input.clearForLogout();
    EXPECT_TRUE(input.gddm.isEmpty());
    EXPECT_TRUE(input.branchId.isEmpty());
    EXPECT_TRUE(input.accout.isEmpty());
    EXPECT_TRUE(input.password().isEmpty());
    EXPECT_TRUE(input.authpassword().isEmpty());
    EXPECT_TRUE(input.reloginsession().isEmpty());
    EXPECT_EQ(input.sessionID, 0u);
    EXPECT_EQ(input.accoutType, 8);
    EXPECT_EQ(input.wtfs, QStringLiteral("32"));
}

TEST(SecretBytes, CopiesAreIndependent)
{
    SecretBytes a("abc", 3);
    SecretBytes b = a;
    // Changing a must leave the copy b unchanged.
    a.assign("xy", 2);
    EXPECT_EQ(b.toByteArray(), QByteArray("abc"));
    EXPECT_EQ(a.toByteArray(), QByteArray("xy"));
    SecretBytes moved = std::move(b);
    EXPECT_EQ(moved.toByteArray(), QByteArray("abc"));
    // b has been moved from, and assigning to it must make it usable again.
    b = moved;
    EXPECT_EQ(b.toByteArray(), QByteArray("abc"));
}

TEST(RequestRecords, InitialValues)
{
    const AsyncSendData send(3, 7, QByteArray("body"));
    EXPECT_EQ(send.nobjIndex, 3);
    EXPECT_EQ(send.nreqIndex, 7);
    EXPECT_FALSE(send.bsended);
    const HqResultData result;
    EXPECT_EQ(result.receiveLen, 0);
    EXPECT_EQ(result.resultStat, 0);
    EXPECT_TRUE(result.resultData.isEmpty());
    const TagReqHeader header;
    EXPECT_EQ(header.info, 12);
    EXPECT_EQ(header.mainID, 1);
    EXPECT_EQ(header.assisID, 1);
    EXPECT_EQ(header.priority, 0);
    EXPECT_EQ(header.packetLen, 10);
    EXPECT_EQ(header.rawLen, 10);
    const DateSave dates;
    EXPECT_EQ(dates.nStartDate, 0);
    EXPECT_EQ(dates.nEndDate, 0);
}

TEST(RequestRecords, ReceivedAnswerKeepsItsOwnBytes)
{
    char buffer[] = "F|423|SESSION";
    // fromRawData does not copy, so writing to buffer below would also change view.
    const QByteArray view = QByteArray::fromRawData(buffer, 13);   // shares the buffer
    RecDataUnit unit(view);
    buffer[0] = 'X';
    // The unit still holds the original text after buffer[0] changes, so RecDataUnit must have
    // made its own copy.
    EXPECT_EQ(unit.recData, QByteArray("F|423|SESSION"));
    EXPECT_EQ(unit.threadName, 0);
    EXPECT_EQ(unit.httpFlag, 0);

    RecDataUnit copy = unit;
    // Writing through copy must not change unit.
    copy.recData[0] = 'Y';
    EXPECT_EQ(unit.recData, QByteArray("F|423|SESSION"));
    EXPECT_EQ(copy.recData, QByteArray("Y|423|SESSION"));
    EXPECT_TRUE(RecDataUnit().recData.isEmpty());
}
