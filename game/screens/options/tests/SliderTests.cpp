// The held slider: its first steps, the slide between them, the bounds, and the row that shows
// and sounds each value and hands it to its owner.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/gui/Layout.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/options/NumericAccelerationSlider.h"
#include "game/screens/options/SliderAcceleration.h"

namespace Vornak::dov {
namespace {

constexpr float kMark_s = SliderAcceleration::kStepInterval_s;

TEST(SliderAcceleration, AHeldArrowStepsFasterAtEachQuarterSecond)
{
    const struct {
        const char* name;
        float start01;
        int32_t direction;
        // The value at once, then at each quarter-second mark.
        std::vector<int32_t> values;
    } cases[] = {
        {"up from 0", 0.0f, 1, {1, 2, 4, 9, 17, 28, 42, 60, 82, 100, 100}},
        {"down from 100", 1.0f, -1, {99, 98, 96, 91, 83, 72, 58, 40, 18, 0, 0}},
        {"up from 0.996, rounded to 100", 0.996f, 1, {100, 100}},
        {"down from 0.004, rounded to 0", 0.004f, -1, {0, 0}},
    };
    for (const auto& c : cases) {
        SliderAcceleration slider;
        std::vector<int32_t> shown{slider.begin(c.start01, c.direction)};
        while (shown.size() < c.values.size())
            shown.push_back(slider.advance(kMark_s));
        EXPECT_EQ(shown, c.values) << c.name;
    }
}

TEST(SliderAcceleration, BetweenTheMarksTheValueSlidesTruncatedTowardTheStart)
{
    SliderAcceleration slider;
    slider.begin(0.0f, 1);
    EXPECT_EQ(slider.advance(kMark_s), 2);
    // From 2 towards 4: half-way is 3, three quarters (3.5) still 3, the mark 4.
    EXPECT_EQ(slider.advance(kMark_s / 2), 3);
    EXPECT_EQ(slider.advance(kMark_s / 4), 3);
    EXPECT_EQ(slider.advance(kMark_s / 4), 4);
}

// Where the row's owner keeps its values.
struct Values final : NumericAccelerationSlider::Values {
    float getSliderValue(uint32_t) const override { return mValue01; }
    void setSliderValue(uint32_t index, float value01) override
    {
        mIndex = index;
        mValue01 = value01;
        mSets.push_back(value01);
    }
    float mValue01 = 0.0f;
    uint32_t mIndex = 99;
    std::vector<float> mSets;
};

TEST(NumericAccelerationSlider, EachShownChangeSoundsAndReachesTheOwner)
{
    Testing::MenuTestHost host;
    Values values;
    // On a layout without its windows the row still keeps its value, sounds and tells its owner.
    Gui::Layout layout;
    Event::ConnectionManager connections;
    NumericAccelerationSlider slider;
    slider.setup(layout, "Missing", nullptr, "%d%%", 3, values, connections);
    MenuOptionGroup group;
    values.mValue01 = 0.5f;
    slider.showValue(values.mValue01);
    EXPECT_EQ(slider.getShownValue(), 50);

    slider.onInput(group, NavigationDirection::Right);
    EXPECT_TRUE(slider.isHeld());
    EXPECT_EQ(slider.getShownValue(), 51);
    EXPECT_EQ(host.takeSounds(), (std::vector<int32_t>{NumericAccelerationSlider::kSoundUp}));
    // The same arrow again does not start over.
    slider.onInput(group, NavigationDirection::Right);
    EXPECT_EQ(slider.getShownValue(), 51);
    EXPECT_TRUE(host.takeSounds().empty());

    slider.tick(kMark_s);
    EXPECT_EQ(slider.getShownValue(), 52);
    EXPECT_FLOAT_EQ(values.mValue01, 0.52f);
    EXPECT_EQ(values.mIndex, 3u);
    slider.onInput(group, NavigationDirection::None);
    EXPECT_FALSE(slider.isHeld());
    slider.tick(kMark_s);
    EXPECT_EQ(slider.getShownValue(), 52);

    // Down from the owner's value sounds the other way; shown values do not tell the owner.
    slider.onInput(group, NavigationDirection::Left);
    EXPECT_EQ(slider.getShownValue(), 51);
    EXPECT_EQ(std::exchange(values.mSets, {}), (std::vector<float>{0.51f, 0.52f, 0.51f}));
    EXPECT_EQ(host.takeSounds(),
              (std::vector<int32_t>{NumericAccelerationSlider::kSoundUp, NumericAccelerationSlider::kSoundDown}));
    slider.showValue(0.8f);
    EXPECT_EQ(slider.getShownValue(), 80);
    EXPECT_TRUE(values.mSets.empty());
}

} // namespace
} // namespace Vornak::dov
