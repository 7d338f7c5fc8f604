#pragma once

#include <array>

namespace state {

// Funds and positions summary: each field one value per currency
// (0 人民币, 1 美元, 2 港币).
struct st_zjgfinfo {
    using PerCurrency = std::array<double, 3>;
    PerCurrency ye{};       // balance (余额)
    PerCurrency keyong{};   // available (可用)
    PerCurrency kqzj{};     // withdrawable (可取)
    PerCurrency ztzj{};     // in transit
    PerCurrency djzj{};     // frozen
    PerCurrency zsz{};      // market value of the positions (股票市值)
    PerCurrency fdyk{};     // floating profit or loss (盈亏)
    PerCurrency zzc{};      // total assets (资产)
    PerCurrency gtzzc{};    // further total-assets figure of the funds answer
    PerCurrency jjzzc{};    // fund holdings: total assets, profit or loss, market value
    PerCurrency jjfdyk{};
    PerCurrency jjzsz{};
    PerCurrency lczzc{};    // wealth-product holdings: the same three
    PerCurrency lcfdyk{};
    PerCurrency lczsz{};

    bool operator==(const st_zjgfinfo&) const = default;
};

// A summary as an object, so that a query reader can hand it on whole.
struct ZjgfInfoClass {
    st_zjgfinfo stzjgf;
};

} // namespace state
