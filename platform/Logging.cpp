/*
 * Defines each subsystem's logging category; debug messages start disabled, while info and above
 * are enabled.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "qelmar.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcState, "qelmar.state", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHq, "qelmar.hq", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTrade, "qelmar.trade", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "qelmar.ui", QtInfoMsg)
