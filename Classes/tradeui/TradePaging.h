#pragma once

#include <cstdint>

// The paging both trade grids share: pages of 600 rows, the request-index
// offsets of the three page requests over the kind, and the totals a first
// page gives.
struct TradePaging {
    static constexpr int kPageRows = 600;
    // The total a first page request announces, before the server's is known.
    static constexpr int32_t kFirstPageTotal = 1800000;
    static constexpr int32_t kFirstPage = 1004;
    static constexpr int32_t kNextPage = 1002;
    static constexpr int32_t kPreviousPage = 1001;

    static int32_t pagesOf(int32_t total) { return total <= 0 ? 0 : total / kPageRows + (total % kPageRows ? 1 : 0); }
    // The totals of a first page as the hub's reader left them: none when it
    // failed; a server that gave no total counts the answer's rows.
    static void takeFirstPageTotals(bool read, int32_t answerRows, int32_t& total, int32_t& pages)
    {
        if (!read) {
            total = 0;
            pages = 0;
            return;
        }
        if (total < 1 && answerRows >= 0)
            total = answerRows;
        pages = pagesOf(total);
    }
};
