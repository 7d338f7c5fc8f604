#include "tests/support/LoopbackPort.h"

#include <QTcpServer>

namespace testkit {

quint16 unusedLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace testkit
