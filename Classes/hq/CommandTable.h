#pragma once

#include "Classes/hq/CommandRow.h"

#include <QList>

// The 70 rows of the keyboard command table, in the order the search lists them.
class CommandTable {
public:
    static QList<CommandRow> rows();
};
