#pragma once

#include <QString>

// The client version answer as decimal texts.
struct SoftVerResult {
    QString RESULTSTAT;   // the answer's resultStat
    QString MAJORVER;     // current main version of the client
    QString MINORVER;     // current minor version
    QString QUITFLAG;     // above 0: the update is mandatory
};
