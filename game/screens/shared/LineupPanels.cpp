/*
 * Fills the line-up panels from a player's entry. Each build looks its windows up by name and
 * keeps the pointers, and the later calls write properties, texts and positions through them, so
 * build has to come first. The stats panel works on a copy of the entry with skills recomputed for
 * the position in question, draws the bars and then picks a warning. The pitcher summary and the
 * field diagram write their contents and then ask their SlidingPanel to show, which plays the
 * slide only if the panel was not shown already.
 */
#include "game/screens/shared/LineupPanels.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <CEGUI/Colour.h>
#include <CEGUI/ColourRect.h>
#include <CEGUI/Window.h>

#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/season/NumericHelpers.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

// Builds every property name from the attribute's name: LINEUP_BAR(2, Power) yields "Power",
// Skill::Power, "PowerVisible", "PowerLevel" and so on. Renaming an attribute here therefore
// changes the window and property names looked up in the layout.
#define LINEUP_BAR(bit, name) \
    {bit, #name, uint32_t(Skill::name), #name "Visible", #name "Level", #name "Baseline", #name "BaselineVisible", \
     #name "Preview", #name "PreviewColours"}
const AttributeBar kAttributeBars[kAttributeCount] = {
    LINEUP_BAR(1, Mojo),      LINEUP_BAR(2, Power),   LINEUP_BAR(4, Contact),
    LINEUP_BAR(8, Speed),     LINEUP_BAR(16, Fielding), LINEUP_BAR(32, Arm),
    LINEUP_BAR(64, Velocity), LINEUP_BAR(128, Junk),  LINEUP_BAR(256, Accuracy),
};
#undef LINEUP_BAR

namespace {

// Shares the mask with the attribute bits and is the next one after Accuracy's 256. It has no row
// in kAttributeBars, so setBar ignores it.
constexpr uint32_t kStressBit = 512;
constexpr float kBaselineTolerance = 0.0001f;
// An absolute level, unlike the other bars, whose limit is half of their own baseline.
constexpr float kMojoPulseBelow = 0.2f;
constexpr const char* kSkillPulse = "SkillBarColorPulseRed";
constexpr const char* kMojoPulse = "MojoColorPulseRed";
constexpr const char* kBarLevel = "Level";

const CEGUI::ColourRect kWarningColours(CEGUI::Colour(0.88f, 0.44f, 0.0f, 1.0f));
const CEGUI::ColourRect kOutOfPositionColours(CEGUI::Colour(0.88f, 0.0f, 0.0f, 1.0f));

// Accepts null, because a layout may lack the animation.
void restart(Gui::Animation* animation)
{
    if (!animation)
        return;
    animation->stop();
    animation->start();
}

// The label for a player shown at a position: which of his places it is, or none.
const char* roleLabel(const LineupEntry& entry, int32_t position, bool fitFlag, bool& outOfPosition)
{
    outOfPosition = false;
    if (position != kPitcherPosition) {
        // Tested before the primary position, so a player whose two positions are the same gets
        // the secondary label there.
        if (position == entry.mSecondaryPositionID)
            return "Secondary Position";
        outOfPosition = position != entry.mPrimaryPositionID;
        return nullptr;
    }
    if (!entry.isPitcher()) {
        outOfPosition = true;
        return nullptr;
    }
    // For a pitcher this field holds his role, not a place on the field: 1 starting, 2 relief, 3
    // closing.
    const int32_t role = entry.mSecondaryPositionID;
    // The flag decides which roles are worth a label. A relief pitcher (2) is labelled with the
    // flag set and gets nothing without it; for a starting pitcher (1) it is the other way round.
    // Neither case counts as out of position.
    if (fitFlag)
        return role == 2 ? "Relief Pitcher" : role == 3 ? "Closing Pitcher" : nullptr;
    return role == 1 ? "Starting Pitcher" : nullptr;
}

} // namespace

void PlayerStatsPanel::build(Gui::Layout& layout, const char* panelName)
{
    mPanel = layout.findWindow(panelName);
    for (uint32_t i = 0; i < kAttributeCount; ++i) {
        mBars[i] = layout.getWindowFormatted("%s__auto_FenceBox__auto_%s", panelName, kAttributeBars[i].mName);
        mBarLabels[i] = layout.getWindowFormatted("%s__auto_FenceBox/%sLabel", panelName, kAttributeBars[i].mName);
        // Mojo (bit 1) gets no pulse here, since its pulse belongs to the panel window; a missing
        // bar leaves its pulse null.
        mSkillPulses[i] = mBars[i] && kAttributeBars[i].mBit != 1 ? mBars[i]->getAnimation(kSkillPulse) : nullptr;
    }
    mMojoPulse = mPanel ? mPanel->getAnimation(kMojoPulse) : nullptr;
    mPositionWarning = layout.getWindowFormatted("%s/PositionWarning", panelName);
    if (mPositionWarning)
        mPositionWarning->hide();
}

void PlayerStatsPanel::setBar(uint32_t bit, bool visible, float current, float base)
{
    // Finds the row by its bit, since the bit is a mask value and not an index: 8 leads to index
    // 3, Speed.
    uint32_t index = 0;
    while (index < kAttributeCount && kAttributeBars[index].mBit != bit)
        ++index;
    if (!mPanel || index == kAttributeCount)
        return;
    const AttributeBar& bar = kAttributeBars[index];
    // Only the drawn length is raised to the minimum. A skill of 0.01 is drawn as 0.035, while the
    // baseline and pulse tests below still use 0.01.
    const float level = current < kLowestLevel ? kLowestLevel : current;
    mPanel->setProperty(bar.mVisible, visible ? "1" : "0");
    mPanel->setPropertyFloat(bar.mLevel, level);
    // The bar draws its own length; a bar the mask leaves out is hidden with its label.
    for (Gui::Window* window : {mBars[index], mBarLabels[index]}) {
        if (window)
            window->setVisibility(visible);
    }
    if (mBars[index])
        mBars[index]->setPropertyFloat(kBarLevel, level);
    mPanel->setPropertyFloat(bar.mBaseline, base);
    // The baseline mark shows only when the skill has moved away from it: 0.52 against 0.5 shows
    // it, while equal values hide it.
    mPanel->setProperty(bar.mBaselineVisible, std::fabs(current - base) <= kBaselineTolerance ? "False" : "True");
    mPanel->setPropertyFloat(bar.mPreview, 0.0f);
    if (bar.mBit == 1) {
        mPanel->setProperty(bar.mPreviewColours, "00000000");
        if (mMojoPulse)
            mMojoPulse->stop();
        // Visibility plays no part here, so low mojo pulses even when the mask leaves its bar out.
        if (current < kMojoPulseBelow)
            restart(mMojoPulse);
        else
            mPanel->setProperty("MojoBallColor", "FFFFFFFF");
        return;
    }
    mPanel->setProperty(bar.mPreviewColours, "FF00FF00");
    // Stopped before the choice below, so a pulse started for an earlier player does not run on.
    if (mSkillPulses[index])
        mSkillPulses[index]->stop();
    // With a baseline of 0.8 the bar pulses at 0.39 but not at exactly 0.4. A hidden bar does not
    // pulse and gets its normal colours back.
    if (visible && current < base * 0.5f)
        restart(mSkillPulses[index]);
    else if (mBars[index])
        mBars[index]->setProperty("SkillBarColors", kFilledBarColours);
}

Plinth::PResult PlayerStatsPanel::showAttributes(const LineupEntry& entry, uint32_t mask, float stress)
{
    // Goes through all nine bars, including those outside the mask, so that bars left from an
    // earlier mask are hidden.
    for (const AttributeBar& bar : kAttributeBars)
        setBar(bar.mBit, (mask & bar.mBit) != 0, entry.mSkills.mCurrentSkills[bar.mSkill],
               entry.mSkills.mBaseSkills[bar.mSkill]);
    if (mPanel) {
        mPanel->setProperty("StressVisible", (mask & kStressBit) ? "1" : "0");
        mPanel->setProperty("StressDescription", levelWord(stress));
    }
    return Plinth::PE_OK;
}

Plinth::PResult PlayerStatsPanel::showPlayer(const LineupEntry& entry, uint32_t mask, int32_t position, bool preGame,
                                             bool benchPreview, float stress)
{
    // True for an entry in the Starting state whatever the other flags say, otherwise only for a
    // bench preview before the game. The same value feeds the fit and the warning label, so skills
    // and text agree.
    const bool fitFlag = entry.mGameState == GameState::Starting || (preGame && benchPreview);
    // A preview: the roster's entry keeps the skills of the place he holds.
    LineupEntry shown = entry;
    shown.mSkills.recomputeSkills(position, positionFit(entry, position, fitFlag), stress);
    // A non-zero result returns before the warning is touched, leaving the earlier one in place.
    if (const Plinth::PResult result = showAttributes(shown, mask, stress))
        return result;
    // Hidden first, because a player in his primary position gets neither a label nor the red text
    // below.
    if (mPositionWarning)
        mPositionWarning->hide();
    bool outOfPosition = false;
    if (const char* label = roleLabel(entry, position, fitFlag, outOfPosition))
        showPositionWarning(label);
    else if (outOfPosition)
        showOutOfPosition();
    return Plinth::PE_OK;
}

void PlayerStatsPanel::showPositionWarning(const char* text)
{
    if (!mPositionWarning)
        return;
    mPositionWarning->setText(text);
    mPositionWarning->setTextColours(kWarningColours);
    mPositionWarning->show();
}

void PlayerStatsPanel::showOutOfPosition()
{
    if (!mPositionWarning)
        return;
    mPositionWarning->setText("Out of Position");
    mPositionWarning->setTextColours(kOutOfPositionColours);
    mPositionWarning->show();
}

// Hides the window at once without a slide, so the panel starts out matching mShown.
void SlidingPanel::bind(Gui::Window* root, Gui::AnimationStoryInstance* slideIn, Gui::AnimationStoryInstance* slideOut)
{
    mRoot = root;
    mSlideIn = slideIn;
    mSlideOut = slideOut;
    mShown = false;
    if (mRoot)
        mRoot->hide();
}

void SlidingPanel::show()
{
    if (mShown)
        return;
    // The slide-out is stopped and its end connection dropped before the window is shown;
    // otherwise a slide-out still under way could end later and act on a panel that is in use
    // again.
    if (mSlideOut)
        mSlideOut->stop();
    mSlideOutEnd.reset();
    // A story without a layout is not played; the window then simply appears.
    if (mSlideIn && mSlideIn->getLayout())
        mSlideIn->play(true, true);
    if (mRoot)
        mRoot->show();
    mShown = true;
}

void SlidingPanel::hide()
{
    if (!mShown)
        return;
    // Cleared before the story starts, because onSlidOut hides the window only while this is
    // false.
    mShown = false;
    // The window stays visible during the slide and is hidden by onSlidOut; with no story to play
    // it is hidden right away.
    if (mSlideOut && mSlideOut->getLayout())
        mSlideOutEnd = mSlideOut->playAndConnect(&SlidingPanel::onSlidOut, this, true, true);
    else if (mRoot)
        mRoot->hide();
}

void SlidingPanel::onSlidOut(Gui::AnimationStoryInstance*)
{
    mSlideOutEnd.reset();
    if (mRoot && !mShown)
        mRoot->hide();
}

// Value 2 counts for batting only: handText(2, true) gives "s", handText(2, false) an empty text.
const char* handText(int32_t hand, bool bats)
{
    switch (hand) {
    case 0:
        return "l";
    case 1:
        return "r";
    case 2:
        return bats ? "s" : "";
    default:
        return "";
    }
}

void PitcherInfoControl::build(Gui::Layout& layout, Gui::AnimationStoryInstance* slideIn,
                               Gui::AnimationStoryInstance* slideOut)
{
    mPanel.bind(layout.findWindow(kRoot), slideIn, slideOut);
    mStamina = layout.findWindow("PreGameLineUp/Content/PitcherInfoBox/PitcherContainer/StaminaBar");
    mPitchCount = layout.findWindow("PreGameLineUp/Content/PitcherInfoBox/PitcherContainer/PitchCount");
    mRotation = layout.findWindow("PreGameLineUp/Content/PitcherInfoBox/PitcherContainer/Rotation");
    mBats = layout.findWindow("PreGameLineUp/Content/PitcherInfoBox/PitcherContainer/Bats");
    mThrows = layout.findWindow("PreGameLineUp/Content/PitcherInfoBox/PitcherContainer/Throws");
}

void PitcherInfoControl::showPitcher(const LineupEntry& entry, const Lineup& lineup)
{
    // For anyone but a pitcher the panel is left exactly as it was, neither refilled nor hidden,
    // so hiding it is up to the caller.
    if (!entry.isPitcher())
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%u, %u pitches", entry.mPitchesLastGame, entry.mPitchesGameBefore);
    setText(mPitchCount, text);
    if (mStamina) {
        // Stamina is what fatigue leaves over: a fatigue of 0.25 is written as "0.750000".
        std::snprintf(text, sizeof text, "%f", double(1.0f - entry.mSkills.mFatigue));
        mStamina->setProperty("Skill", text);
    }
    // The index counts from zero and is negative outside the rotation, so 0 reads "#1" and -1
    // reads "-".
    const int32_t place = lineup.indexInRotation(entry);
    std::snprintf(text, sizeof text, "#%d", place + 1);
    setText(mRotation, place < 0 ? "-" : text);
    setText(mBats, handText(entry.mBats, true));
    setText(mThrows, handText(entry.mThrows, false));
    mPanel.show();
}

// Offsets from the diagram's centre, indexed by position, with y growing downwards: position 2
// lies below the centre at 0.4006 and position 8 above it at -0.4045.
PositionsControl::Point PositionsControl::positionPoint(int32_t position)
{
    static constexpr Point kPoints[] = {{0.0f, 0.0f},        {0.0f, 0.1387f},      {0.0f, 0.4006f},
                                        {0.2538f, 0.1372f},  {0.1407f, -0.1232f},  {-0.2554f, 0.1417f},
                                        {-0.1407f, -0.1232f}, {-0.3104f, -0.208f}, {0.0f, -0.4045f},
                                        {0.3104f, -0.208f}};
    return position >= 0 && position <= 9 ? kPoints[position] : kPoints[0];
}

void PositionsControl::build(Gui::Layout& layout, Gui::AnimationStoryInstance* slideIn,
                             Gui::AnimationStoryInstance* slideOut)
{
    mPanel.bind(layout.findWindow(kRoot), slideIn, slideOut);
    mDiamond = layout.findWindow("PreGameLineUp/Content/BasesHUD/Diamond");
    mCurrent = layout.findWindow("PreGameLineUp/Content/BasesHUD/PositionActual");
    mPrimary = layout.findWindow("PreGameLineUp/Content/BasesHUD/PositionPrimary");
    mSecondary = layout.findWindow("PreGameLineUp/Content/BasesHUD/PositionSecondary");
    mThrows = layout.findWindow("PreGameLineUp/Content/BasesHUD/ThrowsLabel");
    mBats = layout.findWindow("PreGameLineUp/Content/BasesHUD/BatsLabel");
}

void PositionsControl::showPositions(const LineupEntry& entry, const Lineup& lineup, int32_t position)
{
    // The points are fractions of the diamond's picture from its centre; the markers, centred in
    // the panel, are placed from the panel's centre. Without a picture the panel is the diamond.
    CEGUI::URect diamond(CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(1.0f, 0.0f),
                         CEGUI::UDim(1.0f, 0.0f));
    if (mDiamond && mDiamond->getWindow())
        diamond = mDiamond->getWindow()->getArea();
    // Marker positions are offsets from the panel's centre, so half the panel is taken off the
    // diamond's middle. A diamond from 0.2 to 0.8 across has its centre at 0 and a width of 0.6,
    // which puts position 3 at 0.2538 * 0.6, about 0.152.
    const CEGUI::UDim half(0.5f, 0.0f);
    const CEGUI::UDim centreX = (diamond.d_min.d_x + diamond.d_max.d_x) * 0.5f - half;
    const CEGUI::UDim centreY = (diamond.d_min.d_y + diamond.d_max.d_y) * 0.5f - half;
    const CEGUI::UDim width = diamond.d_max.d_x - diamond.d_min.d_x;
    const CEGUI::UDim height = diamond.d_max.d_y - diamond.d_min.d_y;
    const auto place = [&](Gui::Window* marker, Point point, float lift) {
        if (marker)
            marker->setPosition(CEGUI::UVector2(centreX + width * point.mX, centreY + height * (point.mY - lift)));
    };
    // The lift keeps this marker from landing exactly on the primary or secondary one when the
    // player stands there. It is a fraction of the diamond's height, like the points.
    place(mCurrent, positionPoint(position), kCurrentLift);
    const struct {
        Gui::Window* mMarker;
        int32_t mPosition;
    } labelled[] = {{mPrimary, entry.mPrimaryPositionID}, {mSecondary, entry.mSecondaryPositionID}};
    for (const auto& marker : labelled) {
        place(marker.mMarker, positionPoint(marker.mPosition), 0.0f);
        // A negative position is labelled as position 0, since the cast to unsigned would
        // otherwise turn -1 into a huge index. Its marker sits at the centre, as positionPoint
        // does the same.
        if (marker.mMarker)
            marker.mMarker->setProperty(
                "Label", lineup.getPositionAbbreviation(uint32_t(marker.mPosition < 0 ? 0 : marker.mPosition)).c_str());
    }
    setText(mBats, handText(entry.mBats, true));
    setText(mThrows, handText(entry.mThrows, false));
    mPanel.show();
}

} // namespace Vornak::dov
