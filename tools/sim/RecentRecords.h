#pragma once

#include <QList>
#include <algorithm>

namespace sim {

// What a server keeps of its traffic for the tests: the newest records only,
// at most limit of them, so that a flood of requests leaves its memory flat.
template <typename T>
class RecentRecords {
public:
    static constexpr qsizetype kDefaultLimit = 10000;

    void append(const T& record)
    {
        if (records_.size() >= limit_)
            records_.remove(0, records_.size() - limit_ + 1);
        records_.append(record);
    }
    // At least one; the oldest go at once when there are more.
    void setLimit(qsizetype limit)
    {
        limit_ = std::max<qsizetype>(1, limit);
        if (records_.size() > limit_)
            records_.remove(0, records_.size() - limit_);
    }
    qsizetype limit() const { return limit_; }
    const QList<T>& list() const { return records_; }
    void clear() { records_.clear(); }

private:
    qsizetype limit_ = kDefaultLimit;
    QList<T> records_;
};

} // namespace sim
