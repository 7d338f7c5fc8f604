#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The information-text answer.
struct InfoTextResult {
    int32_t RESULTSTAT = 0;
    int32_t TOTALNUM = 0;    // the text's length as announced
    QByteArray INFODATA;     // the text's bytes that arrived
    QString INFOTEXT;
};
