/*
 * Gives each thread its own cache of iconv handles keyed by the pair of charset names, so repeated
 * conversions reuse an open handle instead of calling iconv_open again. ThreadIconvHandle looks
 * the pair up in a thread_local HandleTable, opens and stores a handle on a miss, and resets the
 * handle's state before returning it. The table closes every handle it stored when its thread
 * ends. IconvStep is one call of the caller's conversion loop, and CharsetOfCodePage maps the
 * three known code pages to iconv names.
 */
#include "base/IconvHandles.h"

#include <array>
#include <bit>
#include <cstring>

namespace nuvbase {

namespace {

// The handles of one thread, closed when it ends. Four charsets make at most
// sixteen pairs, so the table never grows.
class HandleTable {
public:
    HandleTable() = default;
    ~HandleTable()
    {
        for (size_t i = 0; i < m_count; ++i)
            iconv_close(m_entries[i].handle);
    }
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    iconv_t handle(const char* to, const char* from)
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (std::strcmp(m_entries[i].to, to) == 0 && std::strcmp(m_entries[i].from, from) == 0)
                return m_entries[i].handle;
        }
        // With all sixteen slots taken, a new pair is refused without opening, and the caller sees
        // the same result as for an unknown charset.
        if (m_count == m_entries.size())
            return iconv_t(-1);
        const iconv_t opened = iconv_open(to, from);
        if (opened != iconv_t(-1))
            m_entries[m_count++] = {to, from, opened};
        return opened;
    }

private:
    struct Entry {
        const char* to;
        const char* from;
        iconv_t handle;
    };
    std::array<Entry, 16> m_entries{};
    size_t m_count = 0;
};

} // namespace

const char* const kWideCharset = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

const char* CharsetOfCodePage(uint32_t codePage)
{
    switch (codePage) {
    case 936:
        return "GB18030";
    case 950:
        return "CP950";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

iconv_t ThreadIconvHandle(const char* to, const char* from)
{
    if (!to || !from)
        return iconv_t(-1);
    thread_local HandleTable table;
    const iconv_t handle = table.handle(to, from);
    if (handle != iconv_t(-1))
        iconv(handle, nullptr, nullptr, nullptr, nullptr); // a failed conversion may have left a state
    return handle;
}

bool IconvStep(iconv_t handle, const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
{
    // POSIX iconv takes the input as char**, hence the cast; iconv advances both pointers and
    // lowers both counts, so a caller can resume where it stopped.
    return iconv(handle, const_cast<char**>(&in), &inLeft, &out, &outLeft) != size_t(-1);
}

} // namespace nuvbase
