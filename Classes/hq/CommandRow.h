#pragma once

#include <QString>
#include <cstdint>

// One row of the keyboard command table: what the user types ("sign", also
// shown as "showcode"), the name shown, and the view or trade ID with its
// parameters that the row switches to (-1 keeps the current setting; setcode
// -1 and an empty gpcode keep the current security).
struct CommandRow {
    QString sign;
    QString showcode;
    QString gpname;
    int32_t typeID = 0;
    int32_t paraone = -1;
    int32_t paratwo = -1;
    int32_t setcode = -1;
    QString gpcode;
};
