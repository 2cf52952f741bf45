/*
 * Turns pressure and mojo into a mood, then shows its word and, for the four strong moods, adds a
 * sound and a pulse.
 */
#include "game/hud/panels/HudMoods.h"

#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"

namespace Vornak::dov {

namespace {

constexpr float kNoMoodBelow = 0.6f;
constexpr float kStrongMoodFrom = 0.8f;
constexpr int32_t kTenseSound = 178;
constexpr int32_t kEagerSound = 177;
constexpr float kPulse_s = 0.4f;

} // namespace

MoodKind moodKind(float pressure, float mojo)
{
    // Mojo is spread over -1 to 1: 0.2 becomes -0.6, which is Worried at a pressure of 0.7 and
    // Panicked at 0.9.
    const float s = 2.0f * mojo - 1.0f;
    if (pressure < kNoMoodBelow)
        return MoodKind::None;
    if (pressure < kStrongMoodFrom)
        return s < -0.5f ? MoodKind::Worried : s > 0.5f ? MoodKind::Confident : MoodKind::None;
    if (s < -0.5f)
        return MoodKind::Panicked;
    if (s < 0.0f)
        return MoodKind::Nervous;
    return s < 0.5f ? MoodKind::Psyched : MoodKind::InTheZone;
}

int32_t moodSound(MoodKind kind)
{
    switch (kind) {
    case MoodKind::Panicked:
    case MoodKind::Nervous:
        return kTenseSound;
    case MoodKind::Psyched:
    case MoodKind::InTheZone:
        return kEagerSound;
    default:
        return -1;
    }
}

void showMood(Gui::Window* label, MoodKind kind)
{
    // The word is replaced even for a quiet kind, so an earlier mood does not linger; the negative
    // sound then ends the call before the pulse.
    if (label)
        label->setText(moodName(int32_t(kind)));
    const int32_t sound = moodSound(kind);
    if (sound < 0)
        return;
    playInterfaceSound(sound);
    playAnimationFor(label, "RedColorTextPulse", kPulse_s);
}

} // namespace Vornak::dov
