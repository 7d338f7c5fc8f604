#pragma once

#include "Classes/state/StateColour.h"

#include <QList>
#include <QString>
#include <variant>

// A row's text colour in the query grids (red, blue, black, white). It is the
// client state's colour, so rows built there and here mix in one grid; the
// views map it to their colour constants and the trade core needs no GUI.
using TextColour = state::StateColour;

// One extra item a grid row shows beside its raw cells: a text or the row's colour.
using DisplayItem = std::variant<QString, TextColour>;
using DisplayItems = QList<DisplayItem>;
