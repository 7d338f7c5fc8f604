#pragma once

#include <cstdint>

class ParseRecv;

// An object that takes trade answers from an answer router: the request index
// and the answer.
class TradeAnswerReceiver {
public:
    virtual ~TradeAnswerReceiver() = default;
    virtual bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) = 0;
};
