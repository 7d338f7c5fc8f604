#pragma once

#include "tools/sim/TradeSimServer.h"

#include <array>

namespace tradetest {

// The fixture account: 100 000.00 RMB, 10 000.00 USD, 20 000.00 HKD, no
// positions, orders or transfers, 50 000.00 at the first bank; a fixed seed.
inline sim::TradeSimOptions fixtureOptions()
{
    sim::TradeSimOptions o;
    o.seed = 42;
    o.account.funds = std::array<int64_t, 3>{10000000, 1000000, 2000000};
    o.account.bankBalances = std::array<int64_t, 3>{5000000, 3000000, 1000000};
    o.account.positions = 0;
    o.account.todayOrders = 0;
    o.account.transfers = 0;
    return o;
}

} // namespace tradetest
