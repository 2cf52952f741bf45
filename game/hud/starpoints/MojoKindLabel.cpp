/*
 * Sorts pressure and mojo into a kind, then shows that kind's word and, for the strong ones, adds
 * a sound and a pulse.
 */
#include "game/hud/starpoints/MojoKindLabel.h"

#include "game/gui/Window.h"
#include "game/menus/MenuHost.h"
#include "game/menus/WidgetParts.h"

namespace Vornak::dov {

MojoKind mojoKindOf(float pressure, float mojo)
{
    // Maps mojo from 0..1 to -1..1. Mojo 0.75 leans exactly 0.5: neutral at pressure 0.7, where
    // the test is strict, but in the zone at 0.9.
    const float lean = 2.0f * mojo - 1.0f;
    if (pressure < 0.6f)
        return MojoKind::Neutral;
    if (pressure < 0.8f)
        return lean < -0.5f ? MojoKind::Worried : lean > 0.5f ? MojoKind::Confident : MojoKind::Neutral;
    if (lean < -0.5f)
        return MojoKind::Panicked;
    if (lean < 0.0f)
        return MojoKind::Nervous;
    return lean < 0.5f ? MojoKind::Psyched : MojoKind::InTheZone;
}

void MojoKindLabel::show(MojoKind kind)
{
    if (!mWindow)
        return;
    const char* text = mText ? mText(kind) : nullptr;
    mWindow->setText(text ? text : "");
    int32_t sound = -1;
    switch (kind) {
    case MojoKind::Panicked:
    case MojoKind::Nervous:
        sound = kShakenSound;
        break;
    case MojoKind::Psyched:
    case MojoKind::InTheZone:
        sound = kFiredUpSound;
        break;
    default:
        // The word is already set by now; the mild kinds skip only the sound and pulse.
        return;
    }
    playInterfaceSound(sound);
    playAnimationFor(mWindow, kPulse, kPulse_s);
}

void MojoKindLabel::clear()
{
    if (mWindow)
        mWindow->setText("");
}

} // namespace Vornak::dov
