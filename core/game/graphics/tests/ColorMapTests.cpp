/*
 * Looks up single colours in grids published under asset names and checks the two fallback
 * answers. The fixture registers the classes and the asset lock, and publish fills a map and names
 * it, which has to happen before getColorFromAsset can find it. A position outside the grid gives
 * opaque black, while a missing asset or one of another class gives opaque white and one reported
 * line.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/graphics/ColorMap.h"

using namespace Vornak::Graphics;
using Plinth::PAssetReference;
using Plinth::getClassDescriptorFor;

namespace {

class ColorMapTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&getClassDescriptorFor<ColorRgba>(), &getClassDescriptorFor<ColorMap>()});
        PAssetReference::initialiseLock();
    }
    void TearDown() override
    {
        // The published objects go before the asset lock is shut down, the reverse of the set-up.
        mCluster.deleteAllInstances();
        PAssetReference::terminateLock();
        ReflectionTest::TearDown();
    }

    // A published map whose cell i holds (i, 0, 0, 1).
    ColorMap& publish(const char* name, uint32_t width, uint32_t height)
    {
        // create returns an untyped pointer, so it is first taken as PBase and only then cast down
        // to the map.
        auto* map = static_cast<ColorMap*>(static_cast<Plinth::PBase*>(mCluster.create(1, getClassDescriptorFor<ColorMap>())));
        EXPECT_EQ(map->mMap.resize(width * height), Plinth::PE_OK);
        for (uint32_t i = 0; i < width * height; ++i)
            map->mMap[i] = ColorRgba(float(i), 0.0f, 0.0f, 1.0f);
        map->mWidth = width;
        map->mHeight = height;
        EXPECT_NE(PAssetReference::create(name, map, getClassDescriptorFor<ColorMap>(), mCluster), nullptr);
        return *map;
    }

    Plinth::PCluster mCluster;
};

TEST_F(ColorMapTest, CellsAreReadRowAfterRowAndOutsideTheGridAnswerOpaqueBlack)
{
    publish("maps.ags#Grid", 4, 2);
    struct Case {
        uint32_t x, y;
        ColorRgba expected;
    };
    // With a width of 4, (3, 1) is cell 1 * 4 + 3 = 7. (4, 0) would be cell 4, which exists but
    // belongs to the next row, so x must be checked against the width and not just the index
    // against the cell count.
    const Case cases[] = {
        {3, 1, ColorRgba(7.0f, 0.0f, 0.0f, 1.0f)},
        {1, 0, ColorRgba(1.0f, 0.0f, 0.0f, 1.0f)},
        {4, 0, ColorMap::kOutOfRange},
        {0, 2, ColorMap::kOutOfRange},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(getColorFromAsset("maps.ags#Grid", c.x, c.y) == c.expected) << c.x << ", " << c.y;
    EXPECT_TRUE(ColorMap().getColor(0, 0) == ColorMap::kOutOfRange);
}

TEST_F(ColorMapTest, AMissingOrForeignAssetIsReportedAndAnswersOpaqueWhite)
{
    void* colour = mCluster.create(1, getClassDescriptorFor<ColorRgba>());
    // The name resolves, but to an object of another class, which needs a different report from a
    // name that resolves to nothing.
    ASSERT_NE(PAssetReference::create("maps.ags#NotAMap", colour, getClassDescriptorFor<ColorRgba>(), mCluster),
              nullptr);
    struct Case {
        const char* name;
        std::string report;
    };
    const Case cases[] = {
        {"maps.ags#Nothing", "Failed to obtain asset reference to ColorMap maps.ags#Nothing\n"},
        {"maps.ags#NotAMap", "Asset referenced by maps.ags#NotAMap is not a ColorMap!\n"},
    };
    for (const Case& c : cases) {
        // A new sink for each case, in place before the lookup, so it holds that lookup's report
        // alone.
        Plinth::Testing::CapturingSink sink;
        EXPECT_TRUE(getColorFromAsset(c.name, 0, 0) == ColorMap::kMissingAsset) << c.name;
        ASSERT_EQ(sink.m_lines.size(), 1u) << c.name;
        EXPECT_EQ(sink.m_lines[0].channel, 3);
        EXPECT_EQ(sink.m_lines[0].text, c.report);
    }
}

} // namespace
