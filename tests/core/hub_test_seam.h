#pragma once

#include "Classes/hub/EGetData.h"

// What tests set on the hub that no screen may.
class EGetDataTestSeam {
public:
    static CodeLists& codeLists(EGetData& hub) { return hub.codeLists_; }
};
