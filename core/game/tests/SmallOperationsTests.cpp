// The framework's small operations: value parsers, the colour clamp and scene link sets.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/SceneLinkSet.h"
#include "game/ValueParsers.h"

namespace Vornak::Game {
namespace {

using Plinth::PString;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector4;

PString textOf(const char* text)
{
    PString string;
    string.set(text);
    return string;
}

TEST(ValueParsers, EachParserStoresOnlyWhatItRead)
{
    // One text with the outcome expected from each of the three parsers. Where a parser fails, the
    // expected value is the -1 its target held before the call.
    struct Case {
        const char* text;
        bool whole;
        int32_t wholeValue;
        bool number;
        float numberValue;
        bool pair;
        Vector2 pairValue;
    };
    const Vector2 unchanged(-1.0f, -1.0f);
    // Whole numbers and floats read as far as they can and ignore the rest: "2.5,-4" gives 2 and
    // 2.5. A pair needs both numbers, so "12" fails as a pair and must leave both components
    // alone; a space after the comma is accepted.
    const Case cases[] = {
        {"12", true, 12, true, 12.0f, false, unchanged},
        {"2.5,-4", true, 2, true, 2.5f, true, Vector2(2.5f, -4.0f)},
        {"0.25, 3", true, 0, true, 0.25f, true, Vector2(0.25f, 3.0f)},
        {"left", false, -1, false, -1.0f, false, unchanged},
        {"", false, -1, false, -1.0f, false, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PString text = textOf(c.text);
        // Set anew for each case, so a value left over from the previous text cannot pass for a
        // parsed one.
        int32_t whole = -1;
        float number = -1.0f;
        Vector2 pair = unchanged;
        EXPECT_EQ(parseValue(text, whole), c.whole);
        EXPECT_EQ(whole, c.wholeValue);
        EXPECT_EQ(parseValue(text, number), c.number);
        EXPECT_EQ(number, c.numberValue);
        EXPECT_EQ(parseValue(text, pair), c.pair);
        EXPECT_EQ(pair.getX(), c.pairValue.getX());
        EXPECT_EQ(pair.getY(), c.pairValue.getY());
    }
    PString copy;
    const PString source = textOf("Stadium01");
    EXPECT_TRUE(parseValue(source, copy));
    EXPECT_STREQ(copy.getText(), "Stadium01");
    // Source and target are the same string here, so the parser must not empty its target before
    // it has read the source.
    EXPECT_TRUE(parseValue(copy, copy));
    EXPECT_STREQ(copy.getText(), "Stadium01");
}

TEST(ValueParsers, TheColourClampHoldsEveryChannelWithinZeroAndOne)
{
    const Vector4 clamped = clampColour(Vector4(-0.5f, 0.25f, 1.5f, 1.0f));
    // Comparing arrays checks all four channels at once. Values already in range, such as 0.25 and
    // the upper bound 1, come through unchanged.
    EXPECT_EQ((std::array<float, 4>{clamped.getX(), clamped.getY(), clamped.getZ(), clamped.getW()}),
              (std::array<float, 4>{0.0f, 0.25f, 1.0f, 1.0f}));
}

// Two instances, each with a bounds record: drawn while the record names its instance.
class SceneLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (uint32_t i = 0; i < 2; ++i) {
            mInstances[i] = std::make_unique<Plinth::PRendering::PMeshInstance>(mMesh);
            mInstances[i]->setBounds(&mBounds[i]);
        }
    }
    // Looks at the bounds record rather than the link set, so it shows whether an instance is
    // really attached, whatever the set reports.
    bool drawn(uint32_t i) const { return mBounds[i].m_meshInstance == mInstances[i].get(); }

    Plinth::PGeometry::PMesh mMesh;
    std::array<Plinth::PRendering::PMeshInstanceBounds, 2> mBounds;
    // Declared after the mesh and the bounds so that the instances are destroyed before the things
    // they were given.
    std::array<std::unique_ptr<Plinth::PRendering::PMeshInstance>, 2> mInstances;
};

TEST_F(SceneLinks, ANewSetHasEmptyEntriesAndIsNotSuspended)
{
    const SceneLinkSet one(1);
    EXPECT_EQ(one.getCount(), 1u);
    EXPECT_FALSE(one.isPresent(0));
    EXPECT_EQ(one.getLink(0), nullptr);
    EXPECT_FALSE(one.isSuspended());
    EXPECT_EQ(SceneLinkSet().getCount(), 0u);
}

TEST_F(SceneLinks, SuspendingDetachesWhatWasLinkedAndResumingLinksExactlyThatAgain)
{
    SceneLinkSet set(3);
    set.setLink(0, mInstances[0].get());
    set.setLink(1, mInstances[1].get());
    // Storing null over a link detaches the old instance at once and leaves the entry not present.
    set.setLink(1, nullptr);
    EXPECT_TRUE(drawn(0));
    EXPECT_FALSE(drawn(1));
    EXPECT_FALSE(set.isPresent(1));

    set.setEnabled(false);
    EXPECT_TRUE(set.isSuspended());
    EXPECT_FALSE(drawn(0));
    // Suspending twice must not lose the remembered links; entry 0 is expected back after the
    // single resume below.
    set.setEnabled(false);
    // Set while suspended: linked only once the set resumes.
    set.setLink(2, mInstances[1].get());
    EXPECT_FALSE(drawn(1));

    set.setEnabled(true);
    EXPECT_FALSE(set.isSuspended());
    EXPECT_TRUE(drawn(0));
    // Instance 1 is drawn through entry 2. Entry 1, which held it earlier, was emptied before the
    // suspension and is not brought back.
    EXPECT_TRUE(drawn(1));
    EXPECT_EQ(set.getLink(2), mInstances[1].get());
    // Enabling a set that is not suspended leaves its links as they are.
    set.setEnabled(true);
    EXPECT_TRUE(drawn(0));

    set.setEnabled(false);
    // Clearing drops the entries and the suspension together, so the set does not stay suspended
    // once it is empty.
    set.clear();
    EXPECT_EQ(set.getCount(), 0u);
    EXPECT_FALSE(set.isSuspended());
}

} // namespace
} // namespace Vornak::Game
