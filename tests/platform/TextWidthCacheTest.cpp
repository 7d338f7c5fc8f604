#include "platform/TextWidthCache.h"

#include <gtest/gtest.h>

namespace {

// Counts its calls; width = size × characters.
class CountingMeasurer final : public platform::TextMeasurer {
public:
    double width(const QString& text, const QString&, double pointSize) const override
    {
        ++calls;
        return pointSize * double(text.size());
    }
    mutable int calls = 0;
};

class TextWidthCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache.setMeasurer(&measurer); }
    void TearDown() override { cache.setMeasurer(nullptr); }

    CountingMeasurer measurer;
    platform::TextWidthCache& cache = platform::TextWidthCache::instance();
};

TEST_F(TextWidthCacheTest, MeasuresOncePerFontSizeAndText)
{
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 20), 60);
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 20), 60);
    EXPECT_EQ(measurer.calls, 1);
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 12), 36);
    cache.width(u"abc"_qs, u"Courier"_qs, 20);
    cache.width(u"abcd"_qs, u"Arial"_qs, 20);
    EXPECT_EQ(measurer.calls, 4);
    EXPECT_EQ(cache.size(), 4);
}

TEST_F(TextWidthCacheTest, EmptiesWhenItPassesItsBound)
{
    for (qsizetype i = 0; i < platform::TextWidthCache::kMaxTexts; ++i)
        cache.width(QString::number(i), u"Arial"_qs, 20);
    EXPECT_EQ(cache.size(), platform::TextWidthCache::kMaxTexts);
    cache.width(u"one more"_qs, u"Arial"_qs, 20);
    EXPECT_EQ(cache.size(), 1);
}

TEST_F(TextWidthCacheTest, NoMeasurerMeasuresNothing)
{
    cache.width(u"abc"_qs, u"Arial"_qs, 20);
    cache.setMeasurer(nullptr);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 20), 0);
}

} // namespace
