#include "tests/support/FakeTextMeasurer.h"

#include "platform/TextWidthCache.h"

namespace testkit {

FakeTextMeasurer::FakeTextMeasurer(double perCharacter, double kerning)
    : perCharacter_(perCharacter), kerning_(kerning), previous_(platform::TextWidthCache::instance().measurer())
{
    platform::TextWidthCache::instance().setMeasurer(this);
}

FakeTextMeasurer::~FakeTextMeasurer() { platform::TextWidthCache::instance().setMeasurer(previous_); }

double FakeTextMeasurer::width(const QString& text, const QString&, double) const
{
    ++measured_;
    const qsizetype pairs = text.count(u"AV") + text.count(u"To");
    return perCharacter_ * double(text.size()) - kerning_ * double(pairs);
}

} // namespace testkit
