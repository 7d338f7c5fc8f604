#pragma once

#include <new>

namespace nuvbase {

// Runs a body that may allocate; an allocation failure (or any other
// exception) gives the operation's failure result instead of leaving it.
template <typename Result, typename Body>
Result ResultOrFailure(Result failure, Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace nuvbase
