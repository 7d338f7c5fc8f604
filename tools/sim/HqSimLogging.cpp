/*
 * Declares the simulator's logging category, with info messages and above on by default.
 */
#include "tools/sim/HqSimLogging.h"

Q_LOGGING_CATEGORY(lcHqSim, "qelmar.sim", QtInfoMsg)
