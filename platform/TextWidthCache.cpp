#include "platform/TextWidthCache.h"

#include <QChar>

namespace platform {

namespace {

// A character that draws the same alone as among others, but for kerning:
// letters, digits, punctuation, symbols and spaces of Latin, general
// punctuation, CJK and full-width forms. Marks, controls, formats and
// surrogates change or join their neighbours; other scripts shape in context.
bool drawsAlike(char16_t c)
{
    const bool simpleBlock = (c >= 0x20 && c < 0x250) || (c >= 0x2010 && c < 0x2070) || (c >= 0x2E80 && c < 0xA000)
        || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF01 && c < 0xFFF0);
    if (!simpleBlock)
        return false;
    switch (QChar::category(char32_t(c))) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned: return false;
    default: return true;
    }
}

} // namespace

TextWidthCache& TextWidthCache::instance()
{
    static TextWidthCache cache;
    return cache;
}

TextWidthCache TextWidthCache::forAnotherThread() const
{
    TextWidthCache cache;
    if (measurer_) {
        cache.ownMeasurer_ = measurer_->another();
        cache.measurer_ = cache.ownMeasurer_.get();
    }
    return cache;
}

void TextWidthCache::setMeasurer(const TextMeasurer* measurer)
{
    measurer_ = measurer;
    clear();
}

void TextWidthCache::clear()
{
    widths_.clear();
    characterWidths_.clear();
}

double TextWidthCache::width(const QString& text, const QString& fontFamily, double pointSize)
{
    if (!measurer_)
        return 0;
    Key key{fontFamily, pointSize, text};
    const auto found = widths_.constFind(key);
    if (found != widths_.constEnd())
        return *found;
    if (widths_.size() >= kMaxTexts)
        widths_.clear();
    const double measured = measurer_->width(text, fontFamily, pointSize);
    widths_.insert(std::move(key), measured);
    return measured;
}

std::optional<double> TextWidthCache::widthBound(QStringView text, const QString& fontFamily, double pointSize)
{
    if (!measurer_)
        return 0;
    CharacterWidths& font = characterWidths(fontFamily, pointSize);
    double sum = 0;
    for (const QChar c : text) {
        const double width = characterWidth(font, c.unicode());
        if (width == CharacterWidths::kUnbounded)
            return std::nullopt;
        sum += width;
    }
    return sum;
}

TextWidthCache::CharacterWidths& TextWidthCache::characterWidths(const QString& fontFamily, double pointSize)
{
    for (const std::unique_ptr<CharacterWidths>& font : characterWidths_)
        if (font->pointSize == pointSize && font->fontFamily == fontFamily)
            return *font;
    characterWidths_.push_back(std::make_unique<CharacterWidths>(CharacterWidths{fontFamily, pointSize, {}}));
    return *characterWidths_.back();
}

double TextWidthCache::characterWidth(CharacterWidths& font, char16_t c)
{
    std::unique_ptr<CharacterWidths::Page>& page = font.pages[c >> 8];
    if (!page) {
        page = std::make_unique<CharacterWidths::Page>();
        page->fill(CharacterWidths::kUnmeasured);
    }
    double& width = (*page)[c & 0xFF];
    if (width == CharacterWidths::kUnmeasured)
        width = drawsAlike(c) ? measurer_->width(QString(QChar(c)), font.fontFamily, font.pointSize)
                              : CharacterWidths::kUnbounded;
    return width;
}

} // namespace platform
