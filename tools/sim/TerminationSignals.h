#pragma once

namespace sim {

// Makes SIGINT and SIGTERM quit the application's event loop, so that a
// server's main returns and its destructors close the clients still
// connected. Call once, after the QCoreApplication is made. False when the
// signals could not be routed.
bool quitOnTerminationSignals();

} // namespace sim
