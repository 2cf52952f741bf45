/*
 * Turns throw-power events into the meter's number, target label, colours and width. mState
 * carries the phase between events: negative means hidden, otherwise it is the last clamped power.
 * The first event of a throw therefore plays the show story and later ones only update the
 * windows, until hiding resets the state for the next throw.
 */
#include "game/hud/panels/HudThrowMeter.h"

#include <CEGUI/ColourRect.h>
#include <CEGUI/PropertyHelper.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/UISimulationLogic.h"

namespace Vornak::dov {

namespace {

constexpr const char* kTargetLabels[] = {"", "1B", "2B", "3B", "H", "CO", "", "CO-2", "CO-3", "CO-H", "R-3", "R-H"};
// The weak throw's colours (top, bottom) and the strong one's.
const CEGUI::Colour kWeakTop(0xFFda2021);
const CEGUI::Colour kWeakBottom(0xFF4c0c0c);
const CEGUI::Colour kStrongTop(0xFFfcf20d);
const CEGUI::Colour kStrongBottom(0xFFda9f00);
// Up to this power the meter has the pure weak colours, and from kYellowFrom the pure strong ones;
// between them it blends.
constexpr float kRedUpTo = 0.4f;
constexpr float kYellowFrom = 0.8f;

// Does not clamp s: 0 gives the first colour, 1 the second, and the caller keeps it in that range.
CEGUI::Colour mix(const CEGUI::Colour& from, const CEGUI::Colour& to, float s)
{
    return CEGUI::Colour(from.getRed() + (to.getRed() - from.getRed()) * s,
                         from.getGreen() + (to.getGreen() - from.getGreen()) * s,
                         from.getBlue() + (to.getBlue() - from.getBlue()) * s,
                         from.getAlpha() + (to.getAlpha() - from.getAlpha()) * s);
}

} // namespace

const char* throwTargetLabel(int32_t target)
{
    // The target indexes the table directly: 4 gives "H", 11 gives "R-H", and 12 is already out of
    // range.
    return target >= 0 && target < int32_t(std::size(kTargetLabels)) ? kTargetLabels[target] : "";
}

HudThrowMeter::HudThrowMeter(const HudMemberContext& context)
{
    Gui::Layout& layout = context.mLayout;
    mAmount = layout.findWindow("InGameHUD/ThrowMeterContainer/Meter/ThrowAmount");
    mHalves[0] = layout.findWindow("InGameHUD/ThrowMeterContainer/Meter/ContainerR/ThrowMeter");
    mHalves[1] = layout.findWindow("InGameHUD/ThrowMeterContainer/Meter/ContainerL/ThrowMeter");
    mTarget = layout.findWindow("InGameHUD/ThrowMeterContainer/YellowCircle/Label");
    mShow = &context.mStories.findAnimationStory("ThrowMeterShow", &layout);
    mHide = &context.mStories.findAnimationStory("ThrowMeterHide", &layout);
    if (Gui::Window* container = layout.findWindow("InGameHUD/ThrowMeterContainer"))
        container->setAlpha(0.0f);
}

void HudThrowMeter::onShowThrowPower(const ShowThrowPower& event)
{
    // Number, colour and width all use the clamped value. It also keeps mState from turning
    // negative during a throw, which would replay the show story.
    const float c = std::clamp(event.power, 0.0f, 1.0f);
    if (mState < 0.0f) {
        mState = 0.0f;
        mShow->play(true, true);
    }
    if (mAmount)
        mAmount->setText(std::to_string(shownPercent(c)).c_str());
    if (mTarget)
        mTarget->setText(throwTargetLabel(event.target));
    const float t = std::clamp((c - kRedUpTo) / (kYellowFrom - kRedUpTo), 0.0f, 1.0f);
    // A smooth step, flat at both ends: power 0.5 gives t = 0.25 and s of about 0.16, and power
    // 0.6 gives 0.5 for both.
    const float s = (3.0f - 2.0f * t) * t * t;
    const CEGUI::Colour top = mix(kWeakTop, kStrongTop, s);
    const CEGUI::Colour bottom = mix(kWeakBottom, kStrongBottom, s);
    const CEGUI::String colours =
        CEGUI::PropertyHelper<CEGUI::ColourRect>::toString(CEGUI::ColourRect(top, top, bottom, bottom));
    for (Gui::Window* half : mHalves) {
        if (!half)
            continue;
        half->setPropertyByName("BackgroundColours", colours);
        // A share of the parent's width, so power 0.6 fills 60 percent of each container.
        half->setWidth(CEGUI::UDim(c, 0.0f));
    }
    mState = c;
}

void HudThrowMeter::onHideThrowPower(const HideThrowPower&)
{
    mState = kHidden;
    // A hide can arrive while the show story is still under way, so its waiting entries are
    // started before the hide story plays.
    mShow->startPendingEntries();
    mHide->play(true, true);
}

} // namespace Vornak::dov
