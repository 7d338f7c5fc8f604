#pragma once

#include "platform/TextMeasurer.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Widths of texts, measured once per (font, size, text) through the
// installed measurer, and of single characters, for bounds that spare
// measuring a text. Bounded: emptied when it passes kMaxTexts texts. One
// thread uses one cache: instance() is the main thread's, process-wide.
class TextWidthCache {
public:
    static constexpr qsizetype kMaxTexts = 100000;

    static TextWidthCache& instance();

    // An empty cache measuring as this one does, through a measurer of its
    // own (none when this one has none), for another thread.
    TextWidthCache forAnotherThread() const;

    // Installs the measurer (not owned; nullptr for none) and empties the cache.
    void setMeasurer(const TextMeasurer* measurer);
    const TextMeasurer* measurer() const { return measurer_; }

    // 0 when no measurer is installed.
    double width(const QString& text, const QString& fontFamily, double pointSize);

    // At least width(text, ...): the sum of its characters' own widths, each
    // measured once. In the simple scripts shaping only draws characters
    // together (kerning, ligatures), never apart, as FontTextMeasurerTest
    // checks on the application's fonts; a text with any other character (a
    // mark, a control, a surrogate, a script whose letters join) has none.
    std::optional<double> widthBound(QStringView text, const QString& fontFamily, double pointSize);

    void clear();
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

    // The widths of one font's characters, in pages of 256 made on first use.
    struct CharacterWidths {
        static constexpr double kUnmeasured = -1;
        static constexpr double kUnbounded = -2;
        using Page = std::array<double, 256>;

        QString fontFamily;
        double pointSize;
        std::array<std::unique_ptr<Page>, 256> pages;
    };

    CharacterWidths& characterWidths(const QString& fontFamily, double pointSize);
    double characterWidth(CharacterWidths& font, char16_t c);

    std::unique_ptr<const TextMeasurer> ownMeasurer_;
    const TextMeasurer* measurer_ = nullptr;
    QHash<Key, double> widths_;
    std::vector<std::unique_ptr<CharacterWidths>> characterWidths_;
};

} // namespace platform
