#pragma once

// Told the outcome of a secure-session exchange: true when the session key
// is the body key and the login may go out; false when the exchange failed.
class SSLDelegate {
public:
    virtual ~SSLDelegate() = default;
    virtual void StartLogin(bool ok) = 0;
};
