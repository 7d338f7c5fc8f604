#include "Classes/state/SecretBytes.h"

#include <string.h>

namespace state {

SecretBytes& SecretBytes::operator=(const SecretBytes& other)
{
    if (this != &other)
        assign(other.bytes_.data(), other.bytes_.size());
    return *this;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

void SecretBytes::assign(const char* data, size_t length)
{
    wipe();
    if (data && length > 0)
        bytes_.assign(data, data + length);
}

void SecretBytes::wipe() noexcept
{
    if (!bytes_.empty())
        explicit_bzero(bytes_.data(), bytes_.size());
    bytes_.clear();
}

} // namespace state
