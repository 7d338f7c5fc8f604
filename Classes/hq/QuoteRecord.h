#pragma once

#include "Classes/hq/HqBody.h"
#include "Classes/state/SinHqInfo.h"

// The 157-byte quote record of the market answers. The list form (quote
// lists) and the single form (one quote, combined data) differ in three
// fields.
namespace hqbody {

constexpr qsizetype kQuoteRecord = 157;
constexpr qsizetype kQuoteHead = 16;   // market, code and name
constexpr qsizetype kQuoteBookEnd = 136;
enum class QuoteForm { List, Single };

// Market, code, name, index flag and price decimals from the record at at.
void readQuoteHead(const Reader& body, qsizetype at, state::SinHqInfo& info);
// The record's fields up to end (kQuoteRecord or kQuoteBookEnd); the books
// are emptied and refilled. Derives nothing.
void readQuoteRecord(const Reader& body, qsizetype at, QuoteForm form, state::SinHqInfo& info,
                     qsizetype end = kQuoteRecord);

} // namespace hqbody
