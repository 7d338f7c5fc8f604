#pragma once

#include <QString>
#include <array>
#include <charconv>
#include <cstdint>
#include <type_traits>

namespace state {

// Up to five levels of one side of the order book, best first. The numbers
// read are stored; their texts are made on demand, exactly as C's "%f"
// (prices) or "%i" (volumes) prints them and independent of the locale.
template <typename T>
class BookLevels {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int32_t>);

public:
    static constexpr int kMaxLevels = 5;

    int size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    void clear() { count_ = 0; }
    // Levels beyond the fifth are ignored.
    void append(T number)
    {
        if (count_ < kMaxLevels)
            numbers_[size_t(count_++)] = number;
    }
    void replace(int i, T number) { numbers_[size_t(i)] = number; }

    // The level's text.
    QString at(int i) const
    {
        char buffer[kTextCapacity];
        return QString::fromLatin1(buffer, print(i, buffer));
    }

    // The level's number as it was read.
    T number(int i) const { return numbers_[size_t(i)]; }

    // The level's text read back as a float (what the screens compute with).
    float value(int i) const
    {
        if constexpr (std::is_same_v<T, int32_t>) {
            return float(numbers_[size_t(i)]);
        } else {
            char buffer[kTextCapacity];
            const int length = print(i, buffer);
            float result = 0;
            std::from_chars(buffer, buffer + length, result);
            return result;
        }
    }

private:
    // "%f" of the largest float has 39 digits before the point.
    static constexpr int kTextCapacity = 64;

    int print(int i, char* buffer) const
    {
        std::to_chars_result result;
        if constexpr (std::is_same_v<T, int32_t>)
            result = std::to_chars(buffer, buffer + kTextCapacity, numbers_[size_t(i)]);
        else
            result = std::to_chars(buffer, buffer + kTextCapacity, double(numbers_[size_t(i)]),
                                   std::chars_format::fixed, 6);
        return int(result.ptr - buffer);
    }

    std::array<T, kMaxLevels> numbers_{};
    int count_ = 0;
};

using PriceLevels = BookLevels<float>;
using VolumeLevels = BookLevels<int32_t>;

} // namespace state
