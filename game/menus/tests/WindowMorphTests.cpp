/*
 * Checks the animation that moves a window from one area and set of image colours to another, by
 * reading its CEGUI definition and by stepping it. The fixture owns the slot window and remembers
 * each definition made on it, since definitions live in CEGUI's global manager and would otherwise
 * outlast the test. Only the start state needs a window; the end state supplies values. A start
 * without a window must give an error, a null animation and no new definition.
 */
#include <gtest/gtest.h>

#include <CEGUI/Affector.h>
#include <CEGUI/Animation.h>
#include <CEGUI/AnimationInstance.h>
#include <CEGUI/AnimationManager.h>
#include <CEGUI/KeyFrame.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/gui/Animation.h"
#include "game/menus/testsupport/MenuWindows.h"
#include "game/menus/widgets/WindowMorph.h"

namespace Vornak::dov {
namespace {

using CEGUI::UDim;
using CEGUI::URect;

// Left, top, right and bottom. The right edge travels 0.6 and the other three 0.4, so the window
// grows as it moves and a mixed-up edge shows.
const URect kFromArea(UDim(0.1f, 0.0f), UDim(0.2f, 0.0f), UDim(0.3f, 0.0f), UDim(0.4f, 0.0f));
const URect kToArea(UDim(0.5f, 0.0f), UDim(0.6f, 0.0f), UDim(0.9f, 0.0f), UDim(0.8f, 0.0f));
// From opaque black to opaque white, so the value of a colour channel is directly the share of the
// way covered.
const char* const kFromColours = "tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000";
const char* const kToColours = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

// Left, top, right and bottom scales; the offsets stay 0.
void expectArea(const URect& area, const std::array<float, 4>& scales)
{
    EXPECT_NEAR(area.d_min.d_x.d_scale, scales[0], 1e-5f);
    EXPECT_NEAR(area.d_min.d_y.d_scale, scales[1], 1e-5f);
    EXPECT_NEAR(area.d_max.d_x.d_scale, scales[2], 1e-5f);
    EXPECT_NEAR(area.d_max.d_y.d_scale, scales[3], 1e-5f);
    for (const UDim& edge : {area.d_min.d_x, area.d_min.d_y, area.d_max.d_x, area.d_max.d_y})
        EXPECT_EQ(edge.d_offset, 0.0f);
}

// A slot window and the morphs defined on it; the definitions stay with CEGUI's manager until the
// window's instances of them are gone.
struct MorphFixture {
    ~MorphFixture()
    {
        // Done by hand because members are destroyed only after this body has run, which would be
        // too late for the definitions below.
        slot.reset();
        for (CEGUI::Animation* definition : definitions)
            CEGUI::AnimationManager::getSingleton().destroyAnimation(definition);
    }
    Gui::Animation* morph(const WindowMorphState& start, const WindowMorphState& end)
    {
        Gui::Animation* animation = nullptr;
        EXPECT_EQ(createWindowMorphAnimation(start, end, animation), Plinth::PE_OK);
        // After a failed call there is no instance to ask for its definition, so nothing is noted
        // for the destructor.
        if (animation)
            definitions.push_back(animation->getInstance()->getDefinition());
        return animation;
    }

    std::unique_ptr<Testing::ImageWindow> slot = std::make_unique<Testing::ImageWindow>("MorphSlot");
    // Takes the address of the slot's wrapper, so slot has to be declared above it: members are
    // initialised in order of declaration.
    WindowMorphState from{&slot->wrapper(), kFromArea, kFromColours};
    WindowMorphState to{nullptr, kToArea, kToColours};
    std::vector<CEGUI::Animation*> definitions;
};

TEST(WindowMorph, OneSecondFromTheStartsAreaAndColoursToTheEndsSlowingDown)
{
    MorphFixture morph;
    Gui::Animation* animation = morph.morph(morph.from, morph.to);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getOwnerWindow(), &morph.slot->wrapper());
    EXPECT_FALSE(animation->isRunning());
    const CEGUI::Animation& definition = *animation->getInstance()->getDefinition();
    EXPECT_EQ(definition.getDuration(), 1.0f);
    EXPECT_EQ(definition.getReplayMode(), CEGUI::Animation::RM_Once);
    ASSERT_EQ(definition.getNumAffectors(), 2u);
    const struct {
        const char* property;
        const char* interpolator;
        CEGUI::String from;
        CEGUI::String to;
    } affectors[] = {
        {"Area", "URect", CEGUI::PropertyHelper<URect>::toString(kFromArea),
         CEGUI::PropertyHelper<URect>::toString(kToArea)},
        {"ImageColours", "ColourRect", kFromColours, kToColours},
    };
    for (size_t i = 0; i < std::size(affectors); ++i) {
        const CEGUI::Affector& affector = *definition.getAffectorAtIdx(i);
        EXPECT_EQ(affector.getTargetProperty(), affectors[i].property);
        EXPECT_EQ(affector.getInterpolator()->getType(), affectors[i].interpolator);
        ASSERT_EQ(affector.getNumKeyFrames(), 2u) << affectors[i].property;
        const CEGUI::KeyFrame& start = *affector.getKeyFrameAtIdx(0);
        const CEGUI::KeyFrame& end = *affector.getKeyFrameAtIdx(1);
        EXPECT_EQ(start.getPosition(), 0.0f);
        EXPECT_EQ(start.getValue(), affectors[i].from) << affectors[i].property;
        EXPECT_EQ(start.getProgression(), CEGUI::KeyFrame::P_Linear);
        EXPECT_EQ(end.getPosition(), 1.0f);
        EXPECT_EQ(end.getValue(), affectors[i].to) << affectors[i].property;
        // CEGUI applies the progression of the key frame being approached, so this one shapes the
        // whole move and the start's linear one has no effect.
        EXPECT_EQ(end.getProgression(), CEGUI::KeyFrame::P_QuadraticDecelerating);
    }

    // CEGUI's decelerating progression covers the square root of the time's share: half the time
    // takes the window 71% of the way.
    animation->start();
    animation->getInstance()->step(0.5f);
    const float share = std::sqrt(0.5f);
    // The share is about 0.707, which puts the left edge at 0.1 + 0.4 * 0.707 = 0.383 and the
    // right at 0.3 + 0.6 * 0.707 = 0.724.
    expectArea(morph.slot->window().getArea(), {0.1f + 0.4f * share, 0.2f + 0.4f * share, 0.3f + 0.6f * share,
                                                0.4f + 0.4f * share});
    // Allows one step of an 8-bit channel, because colours may be rounded to 255ths on the way
    // through their text form.
    EXPECT_NEAR(morph.slot->colourRect().d_top_left.getRed(), share, 1.0f / 255.0f);
    animation->getInstance()->step(0.5f);
    expectArea(morph.slot->window().getArea(), {0.5f, 0.6f, 0.9f, 0.8f});
    EXPECT_EQ(morph.slot->colours(), (std::array<CEGUI::argb_t, 4>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST(WindowMorph, EveryCallDefinesAnAnimationOfItsOwn)
{
    MorphFixture morph;
    Gui::Animation* there = morph.morph(morph.from, morph.to);
    // The same window with the two states exchanged, as for a move there and back.
    Gui::Animation* back = morph.morph({&morph.slot->wrapper(), kToArea, kToColours}, morph.from);
    ASSERT_NE(there, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, there);
    EXPECT_NE(back->getInstance()->getDefinition(), there->getInstance()->getDefinition());
    // The end of the way back is the first start area, so the second call wrote its own key
    // frames.
    EXPECT_EQ(back->getInstance()->getDefinition()->getAffectorAtIdx(0)->getKeyFrameAtIdx(1)->getValue(),
              CEGUI::PropertyHelper<URect>::toString(kFromArea));
}

TEST(WindowMorph, AStartWithoutAWindowIsRefused)
{
    Testing::ImageWindow target("MorphTarget");
    // A wrapper that was never given a CEGUI window; a check of the pointer alone would let it
    // through.
    Gui::Window empty;
    const struct {
        const char* name;
        Gui::Window* window;
    } cases[] = {{"no wrapper", nullptr}, {"a wrapper without a window", &empty}};
    for (const auto& c : cases) {
        // Counted before the call, so that a definition left behind by a refusal is noticed.
        const size_t defined = CEGUI::AnimationManager::getSingleton().getNumAnimations();
        Plinth::Testing::CapturingSink reports;
        Gui::Animation earlier;
        // Points at a real animation to begin with, so the null checked below must have been
        // written by the call.
        Gui::Animation* animation = &earlier;
        // The end state does have a window here, and it must not be used in place of the missing
        // one.
        EXPECT_EQ(createWindowMorphAnimation({c.window, kFromArea, kFromColours},
                                             {&target.wrapper(), kToArea, kToColours}, animation),
                  Plinth::PE_NULL_POINTER)
            << c.name;
        EXPECT_EQ(animation, nullptr) << c.name;
        EXPECT_EQ(CEGUI::AnimationManager::getSingleton().getNumAnimations(), defined) << c.name;
        ASSERT_EQ(reports.m_lines.size(), 1u) << c.name;
        EXPECT_EQ(reports.m_lines[0].channel, 3);
        EXPECT_EQ(reports.m_lines[0].text, "GUI: a window morph has no window to move\n");
    }
}

} // namespace
} // namespace Vornak::dov
