/*
 * Checks the two proxy tunnel helpers. isUp decides from a proxy's status line whether a CONNECT
 * tunnel is up. request builds the CONNECT text, and it adds a Proxy-Authorization header only
 * when a user name is given.
 */
#include "Classes/net/ProxyTunnel.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyTunnel, StatusLines)
{
    const struct {
        const char* line;
        bool up;
    } cases[] = {
        {"HTTP/1.1 200 Connection established", true},
        {"HTTP/1.0 200", true},
        {"HTTP/1.1 200 ", true},
        {"HTTP/1.1 2000 OK", false},
        {"HTTP/1.1 403 Forbidden", false},
        {"HTTP/1.1 407 Proxy Authentication Required (200)", false},
        {"HTTP/2 200", false},
        {"HTTP/1.x 200", false},
        {" HTTP/1.1 200", false},
        {"", false},
    };
    // Only a line that starts with HTTP/1.0 or HTTP/1.1 and carries a status of exactly 200 counts
    // as up. A longer code, a 200 later in the line, another version, a leading space and an empty
    // line are all down.
    for (const auto& c : cases)
        EXPECT_EQ(proxytunnel::isUp(QByteArrayView(c.line)), c.up) << c.line;
}

TEST(ProxyTunnel, CredentialsOnlyWithAUserName)
{
    // Oracle: RFC 4648 Base64 of "user:pass".
    EXPECT_EQ(proxytunnel::request(QStringLiteral("10.0.0.1"), 7708, QStringLiteral("user"), QStringLiteral("pass")),
              QByteArray("CONNECT 10.0.0.1:7708 HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n"
                         "Proxy-Authorization:Basic dXNlcjpwYXNz\r\n\r\n"));
    // An empty user name drops the header, even when a password is given.
    EXPECT_EQ(proxytunnel::request(QStringLiteral("10.0.0.1"), 7708, QString(), QStringLiteral("pass")),
              QByteArray("CONNECT 10.0.0.1:7708 HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n"));
}

} // namespace
