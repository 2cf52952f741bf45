/*
 * Looks up one player card's windows and animations, then writes a line-up entry's skills into
 * them as window properties. build has to run first, because fill and hide work on the pointers it
 * stores. A missing window or animation is skipped, except the card itself, without which fill
 * stops early. fill leaves the properties to fillPlayerCard and shows the windows only once that
 * has succeeded.
 */
#include "game/hud/panels/HudPlayerCard.h"

#include <cmath>
#include <string>

#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/portraits/MugShotPair.h"
#include "game/season/NumericHelpers.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

struct CardBar {
    const char* mLabel;
    Skill mSkill;
};
// By card kind: pitcher, batter, fielder.
constexpr CardBar kCardBars[][HudPlayerCard::kBarCount] = {
    {{"Velocity", Skill::Velocity}, {"Junk", Skill::Junk}, {"Accuracy", Skill::Accuracy}},
    {{"power", Skill::Power}, {"contact", Skill::Contact}, {"speed", Skill::Speed}},
    {{"speed", Skill::Speed}, {"fielding", Skill::Fielding}, {"arm", Skill::Arm}},
};

// Floor for the drawn amount only: a skill of 0.01 is sent as 0.035, while the pulse and base
// checks still use 0.01.
constexpr float kLowestAmount = 0.035f;
constexpr float kBaseTolerance = 0.0001f;
constexpr float kMojoPulseBelow = 0.2f;
constexpr const char* kFilledBarColours = "tl:FFfcf20d tr:FFfcf20d bl:FFda9f00 br:FFda9f00";

// Stopping first makes a pulse that is already running begin again. Null is accepted because the
// layout may lack the animation.
void restart(Gui::Animation* animation)
{
    if (!animation)
        return;
    animation->stop();
    animation->start();
}

// Bars count from 0 in code and from 1 in the widget: "DynLabel" with bar 0 gives "DynLabel1".
std::string numbered(const char* property, uint32_t bar) { return property + std::to_string(bar + 1); }

} // namespace

void HudPlayerCard::build(Gui::Layout& layout, const char* cardName, const char* imageName)
{
    mCard = layout.findWindow(cardName);
    mMojoPulse = mCard ? mCard->getAnimation("MojoColorPulseRed") : nullptr;
    for (uint32_t bar = 0; bar < kBarCount; ++bar)
        mSkillPulses[bar] = mCard ? mCard->getAnimation(numbered("SkillBar", bar).append("ColorPulseRed").c_str())
                                  : nullptr;
    mName = layout.getWindowFormatted("%s/NameBG/Name", cardName);
    mImage = imageName ? layout.findWindow(imageName) : nullptr;
    mMugshot = imageName ? layout.getWindowFormatted("%s/Clipper/Mugshot", imageName) : nullptr;
}

void HudPlayerCard::hide()
{
    // The mug shot needs no entry here, as its window lies under the image.
    for (Gui::Window* window : {mCard, mName, mImage}) {
        if (window)
            window->hide();
    }
}

Plinth::PResult HudPlayerCard::fill(const LineupEntry& player, CardKind kind, const MugShotImage* mugShot,
                                    float pressure)
{
    // This return also protects the unchecked use of mCard below.
    if (const Plinth::PResult result = fillPlayerCard(*this, player, kind, pressure))
        return result;
    mCard->show();
    setPlainText(mName, player.mFirstName + " " + player.mLastName);
    if (mName)
        mName->show();
    // The image is shown only after showMugShot reports success.
    if (mMugshot && mugShot && showMugShot(mMugshot, *mugShot) && mImage)
        mImage->show();
    return Plinth::PE_OK;
}

Plinth::PResult fillPlayerCard(const HudPlayerCard& card, const LineupEntry& player, CardKind kind, float pressure)
{
    Gui::Window* window = card.mCard;
    if (!window)
        return Plinth::PE_NOT_FOUND;
    window->setProperty("PressureAmount", levelWord(pressure));
    const float mojo = player.skill(Skill::Mojo);
    // Stopped whatever the new mojo is, so that a pulse started for an earlier player does not run
    // on.
    if (card.mMojoPulse)
        card.mMojoPulse->stop();
    if (mojo < kMojoPulseBelow)
        restart(card.mMojoPulse);
    else
        window->setProperty("MojoBallColor", "FFFFFFFF");
    window->setPropertyFloat("MojoAmount", mojo);
    for (uint32_t bar = 0; bar < HudPlayerCard::kBarCount; ++bar) {
        // The kind's number picks the row, so the table's rows must keep the order of CardKind.
        const CardBar& shown = kCardBars[int32_t(kind)][bar];
        const float current = player.mSkills.mCurrentSkills[uint32_t(shown.mSkill)];
        const float base = player.mSkills.mBaseSkills[uint32_t(shown.mSkill)];
        window->setProperty(numbered("DynLabel", bar).c_str(), shown.mLabel);
        window->setPropertyFloat(numbered("DynBarAmount", bar).c_str(), std::fmax(current, kLowestAmount));
        window->setProperty(numbered("DynBarBaseAmountVisible", bar).c_str(),
                            std::fabs(current - base) > kBaseTolerance ? "True" : "False");
        window->setPropertyFloat(numbered("DynBarBaseAmount", bar).c_str(), base);
        Gui::Animation* pulse = card.mSkillPulses[bar];
        if (pulse)
            pulse->stop();
        // With a base of 0.8, a current 0.39 pulses, while exactly 0.4 gets the filled colours.
        if (current < base * 0.5f)
            restart(pulse);
        else
            window->setProperty(numbered("DynBarColor", bar).c_str(), kFilledBarColours);
    }
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
