#pragma once

#include <string.h>

namespace nuvsecurity {

// Clears objects that held secrets in a way the compiler cannot drop.
template <class... Objects>
void Wipe(Objects&... objects)
{
    (explicit_bzero(&objects, sizeof objects), ...);
}

} // namespace nuvsecurity
