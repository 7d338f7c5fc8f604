#pragma once

#include <QByteArray>
#include <cstddef>
#include <vector>

namespace state {

// A private byte buffer for secret material (already enciphered): every copy
// owns its bytes, and the bytes are overwritten with zeros when replaced,
// released or destroyed.
class SecretBytes {
public:
    SecretBytes() = default;
    SecretBytes(const char* data, size_t length) { assign(data, length); }
    SecretBytes(const SecretBytes& other) : bytes_(other.bytes_) {}
    SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes() { wipe(); }

    void assign(const char* data, size_t length);
    void clear() { wipe(); }

    const char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    bool isEmpty() const { return bytes_.empty(); }
    // A copy for one use; the caller wipes it.
    QByteArray toByteArray() const { return QByteArray(bytes_.data(), qsizetype(bytes_.size())); }

private:
    void wipe() noexcept;
    std::vector<char> bytes_;
};

} // namespace state
