#include "platform/Wipe.h"

#include <gtest/gtest.h>

namespace {

TEST(Wipe, ZerosWhatOnlyThisValueHolds)
{
    QByteArray bytes("secret");
    const char* data = bytes.constData();
    platform::wipe(bytes);
    EXPECT_EQ(bytes, QByteArray(6, '\0'));
    EXPECT_EQ(bytes.constData(), data);   // in place, no copy made

    QString text = QString::fromUtf8("密码");   // a buffer of its own
    platform::wipe(text);
    EXPECT_EQ(text, QString(2, QChar(0)));
}

TEST(Wipe, LeavesASharedBufferToItsOtherHolders)
{
    QByteArray bytes("secret");
    const QByteArray other = bytes;
    platform::wipe(bytes);
    EXPECT_EQ(bytes, "secret");
    EXPECT_EQ(other, "secret");

    QString text = QStringLiteral("literal");   // read-only data, held by no one
    platform::wipe(text);
    EXPECT_EQ(text, QStringLiteral("literal"));
}

} // namespace
