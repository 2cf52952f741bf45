// The pressure label's kinds from pressure and mojo, and what each shows and sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/hud/starpoints/MojoKindLabel.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"

namespace Vornak::dov {
namespace {

// Walks the table through both pressure bounds and the lean's limits. Mojo 0.25 and 0.75 lean
// exactly -0.5 and 0.5, which at pressure 0.7 still count as neutral. At 0.9, mojo 0.5 leans 0 and
// is already psyched, and 0.74 leans 0.48, just short of in the zone.
TEST(MojoKindLabel, PressureAndMojoGiveTheKind)
{
    const struct {
        float pressure;
        float mojo;
        MojoKind kind;
    } cases[] = {
        {0.59f, 0.0f, MojoKind::Neutral},    {0.59f, 1.0f, MojoKind::Neutral},
        // A lean of -0.8 at the two bounds.
        {0.6f, 0.1f, MojoKind::Worried},     {0.8f, 0.1f, MojoKind::Panicked},
        {0.7f, 0.5f, MojoKind::Neutral},     {0.7f, 0.9f, MojoKind::Confident},
        {0.7f, 0.25f, MojoKind::Neutral},    {0.7f, 0.75f, MojoKind::Neutral},
        {0.9f, 0.3f, MojoKind::Nervous},     {0.9f, 0.5f, MojoKind::Psyched},
        {0.9f, 0.74f, MojoKind::Psyched},    {1.0f, 0.8f, MojoKind::InTheZone},
    };
    // The inputs are printed on a failure, as the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(mojoKindOf(c.pressure, c.mojo), c.kind) << c.pressure << " " << c.mojo;
}

const char* testKindText(MojoKind kind)
{
    // Indexed by the enum's value, so the texts must keep the order of MojoKind, and a new kind
    // needs its entry here.
    static const char* const kTexts[] = {"", "worried", "confident", "panicked", "nervous", "psyched", "in the zone"};
    return kTexts[int32_t(kind)];
}

TEST(MojoKindLabel, TheStrongKindsSoundAndTheLabelShowsTheKindsText)
{
    Testing::MenuTestHost host;
    Testing::MenuEntity entity{"HUD", {{"Mood.layout", Testing::layoutFile(Testing::window("Mood"))}}};
    Gui::Window* window = entity.layout("Mood.layout")->getWindow("Mood");
    MojoKindLabel label(window, &testKindText);
    const struct {
        MojoKind kind;
        const char* text;
        std::vector<int32_t> sounds;
    } cases[] = {
        {MojoKind::Neutral, "", {}},
        {MojoKind::Worried, "worried", {}},
        {MojoKind::Confident, "confident", {}},
        {MojoKind::Panicked, "panicked", {MojoKindLabel::kShakenSound}},
        {MojoKind::Nervous, "nervous", {MojoKindLabel::kShakenSound}},
        {MojoKind::Psyched, "psyched", {MojoKindLabel::kFiredUpSound}},
        {MojoKind::InTheZone, "in the zone", {MojoKindLabel::kFiredUpSound}},
    };
    // One label runs through all the kinds, so each row also proves that the previous word was
    // replaced. Nervous expects a single sound right after panicked made the same one, so each
    // take must return only what was played since the last.
    for (const auto& c : cases) {
        label.show(c.kind);
        EXPECT_EQ(std::string(window->getText()), c.text);
        EXPECT_EQ(host.takeSounds(), c.sounds) << c.text;
    }
    // The last row left "in the zone" in the window, so there is a word to remove.
    label.clear();
    EXPECT_EQ(std::string(window->getText()), "");
}

} // namespace
} // namespace Vornak::dov
