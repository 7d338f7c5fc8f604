#pragma once

#include "platform/TextMeasurer.h"

#include <QHash>
#include <QString>

namespace platform {

// The process-wide widths of texts, measured once per (font, size, text)
// through the installed measurer. Bounded: emptied when it passes
// kMaxTexts texts. Main thread only.
class TextWidthCache {
public:
    static constexpr qsizetype kMaxTexts = 100000;

    static TextWidthCache& instance();

    // Installs the measurer (not owned; nullptr for none) and empties the cache.
    void setMeasurer(const TextMeasurer* measurer);
    const TextMeasurer* measurer() const { return measurer_; }

    // 0 when no measurer is installed.
    double width(const QString& text, const QString& fontFamily, double pointSize);

    void clear() { widths_.clear(); }
    qsizetype size() const { return widths_.size(); }

private:
    struct Key {
        QString fontFamily;
        double pointSize;
        QString text;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.fontFamily, key.pointSize, key.text);
        }
    };

    const TextMeasurer* measurer_ = nullptr;
    QHash<Key, double> widths_;
};

} // namespace platform
