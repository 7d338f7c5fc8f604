#include "tests/support/FakeTextMeasurer.h"

#include "platform/TextWidthCache.h"

namespace testkit {

FakeTextMeasurer::FakeTextMeasurer(double perCharacter)
    : perCharacter_(perCharacter), previous_(platform::TextWidthCache::instance().measurer())
{
    platform::TextWidthCache::instance().setMeasurer(this);
}

FakeTextMeasurer::~FakeTextMeasurer() { platform::TextWidthCache::instance().setMeasurer(previous_); }

} // namespace testkit
