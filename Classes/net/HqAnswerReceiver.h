#pragma once

#include "Classes/state/RequestRecords.h"

#include <cstdint>

// An object that takes market answers from an answer router: the function
// number (for a failure answer, the request index), the request index the
// sender chose (0 for a failure answer) and the answer.
class HqAnswerReceiver {
public:
    virtual ~HqAnswerReceiver() = default;
    virtual void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) = 0;
};
