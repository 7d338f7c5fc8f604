#pragma once

#include <QtGlobal>

namespace testkit {

// A loopback port on which connections are refused for as long as this
// lives: a socket is bound to it and never listens, so no other test can be
// handed the port meanwhile. port() is 0 when no socket could be bound.
class RefusingLoopbackPort {
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

    quint16 port() const { return port_; }

private:
    int socket_ = -1;
    quint16 port_ = 0;
};

// A free loopback port for a helper process to listen on. It lies below the
// system's range for port 0, so that no test binding port 0 is handed it
// before the helper binds it. 0 when none was found.
quint16 freeHelperPort();

} // namespace testkit
