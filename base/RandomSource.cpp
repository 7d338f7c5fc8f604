#include "base/RandomSource.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/random.h>
#include <unistd.h>

namespace nuvbase {

namespace {

class SystemRandomSource final : public RandomSource {
public:
    void FillBytes(void* bytes, std::size_t count) override
    {
        auto* out = static_cast<uint8_t*>(bytes);
        std::size_t filled = 0;
        while (filled < count) {
            const ssize_t n = getrandom(out + filled, count - filled, 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // No weaker source is acceptable for keys: stop here.
                static const char kMessage[] = "nuvbase: the system random source failed\n";
                [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
                std::abort();
            }
            filled += std::size_t(n);
        }
    }
};

SystemRandomSource systemSource;
std::atomic<RandomSource*> activeSource{&systemSource};

} // namespace

void RandomSource::Fill(void* bytes, std::size_t count)
{
    if (bytes && count)
        activeSource.load()->FillBytes(bytes, count);
}

ScopedRandomSource::ScopedRandomSource(RandomSource& source)
    : m_previous(activeSource.exchange(&source))
{
}

ScopedRandomSource::~ScopedRandomSource() { activeSource.store(m_previous); }

} // namespace nuvbase
