#pragma once

#include <QString>

// Only dotted IPv4 texts are reachable: the connections do no name look-up.
bool isDottedIPv4(const QString& text);
