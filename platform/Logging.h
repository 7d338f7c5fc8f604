#pragma once

#include <QLoggingCategory>

// One category per subsystem; debug output is off by default.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcState)
Q_DECLARE_LOGGING_CATEGORY(lcHq)
Q_DECLARE_LOGGING_CATEGORY(lcTrade)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
