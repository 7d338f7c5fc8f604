#pragma once

#include <QtGlobal>

namespace testkit {

// A loopback port nothing listens on: the system hands it out, and it is
// closed again at once. A refused connection for the client, or a free port
// for a helper process. 0 when no port could be had.
quint16 unusedLoopbackPort();

} // namespace testkit
