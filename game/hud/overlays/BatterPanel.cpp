/*
 * Fills one batter's panel from the line-up and the match statistics. BatterPanel::build looks the
 * windows up once by path and keeps plain pointers to them, and the later methods write through
 * those pointers. Each fill starts from an emptied panel, then writes name, number, up to three
 * text lines and the bars. The portrait is set by a separate call that has to come after fill,
 * because emptying the panel hides it. The two free functions put a batter's game into words and
 * share one fallback text, which fill compares against to avoid saying the same thing twice.
 */
#include "game/hud/overlays/BatterPanel.h"

#include <cstdio>
#include <iterator>

#include "base/TextFormatting.h"
#include "engine/core/containers/PStringBuilder.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/stats/BoxScoreRecords.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/portraits/MugShotPair.h"
#include "game/screens/shared/StatsText.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

// The parts of a batting line that battingGameSummary asks describeHits for, joined into one mask.
constexpr uint32_t kGamePhrase = kBattingPhraseHitsForAtBats | kBattingPhraseHomeRuns | kBattingPhraseTriples |
                                 kBattingPhraseDoubles | kBattingPhraseSingles | kBattingPhraseWalks |
                                 kBattingPhraseStrikeouts | kBattingPhraseRunsBattedIn | kBattingPhraseHitByPitch;
// The least level a bar is drawn at, so a skill of 0 still gets a level of 0.035.
constexpr float kLowestBar = 0.035f;
constexpr float kMojoPulseBelow = 0.2f;
// A CEGUI colour rectangle, one AARRGGBB value per corner: both top corners share one colour and
// both bottom corners another, which gives a vertical gradient.
constexpr const char* kFilledBarColours = "tl:FFfcf20d tr:FFfcf20d bl:FFda9f00 br:FFda9f00";

// A batter's bars, in the order of the panel's.
constexpr Skill kBarSkills[BatterPanel::kSkillBars] = {Skill::Power, Skill::Contact, Skill::Speed};
// Parallel to kBarSkills: fillSkills uses one index for both arrays, so a change of order has to
// be made in both.
constexpr const char* kBarLabels[BatterPanel::kSkillBars] = {"power", "contact", "speed"};

// By plate-appearance result; the texts of his earlier at-bat.
constexpr const char* kResultTexts[] = {
    nullptr,          "singled",          "doubled",           "tripled",
    "homered",        "walked",           "was hit by a pitch", "struck out",
    "made an out",    "reached on an error", "reached on a fielder's choice", "hit a sacrifice fly",
    "laid down a sacrifice bunt",
};

// The stop comes first so that a pulse still running from an earlier fill begins anew. A null
// animation is ignored, as build leaves one null when its bar window is missing.
void restart(Gui::Animation* animation)
{
    if (!animation)
        return;
    animation->stop();
    animation->start();
}

// Line and label are separate windows: the label takes the text, and the line around it is hidden
// when the text is empty, so no blank strip is left on the panel.
void setLine(Gui::Window* line, Gui::Window* label, const std::string& text)
{
    setPlainText(label, text);
    if (line)
        line->setVisibility(!text.empty());
}

} // namespace

std::string battingGameSummary(const OffensiveStatistics& line)
{
    Plinth::PStringBuilder phrase;
    // A failed description and one without text both count as not having batted. On success the
    // text is copied into the returned string, because the builder ends with this function.
    if (StatsText::describeHits(line, phrase, kGamePhrase, 0, false) != Plinth::PE_OK || !phrase.getText())
        return BatterPanel::kFirstAtBat;
    return phrase.getText();
}

std::string atBatHistory(const TeamBox& box, const LineupEntry& batter)
{
    const PlayerKey key = batter.getKey();
    for (const PlateAppearanceRecord& record : box.mPlateAppearances) {
        // The result doubles as the index into kResultTexts. Entry 0 is null and must not reach
        // the string below, so valid results run from 1 to 12: 2 gives "Earlier he doubled.",
        // while 0 or 13 is passed over. A new result needs its text added at the matching place in
        // the table.
        const uint32_t result = uint32_t(record.mResult);
        if (record.mBatter.playerId != key.playerId || result == 0 || result >= std::size(kResultTexts))
            continue;
        // Returns at the first match, so later plate appearances in the box do not change the
        // line.
        return std::string("Earlier he ") + kResultTexts[result] + ".";
    }
    return BatterPanel::kFirstAtBat;
}

// With the prefix "NewBatterOverlay/BatterL" the first skill bar is
// "NewBatterOverlay/BatterL/Bars/SkillBar1". The windows are borrowed from the layout, and the
// panel never deletes them.
void BatterPanel::build(Gui::Layout& layout, const char* prefix)
{
    mPanel = layout.getWindow(prefix);
    mMojoBar = layout.getWindowFormatted("%s/Bars/Mojo", prefix);
    mMojoPulse = mMojoBar ? mMojoBar->getAnimation("MojoColorPulseRed") : nullptr;
    for (uint32_t bar = 0; bar < kSkillBars; ++bar) {
        // Skill bars are numbered from 1 in the layout, hence the added one, whereas the stat
        // lines further down are numbered from 0.
        mSkillBars[bar] = layout.getWindowFormatted("%s/Bars/SkillBar%u", prefix, bar + 1);
        mSkillLabels[bar] = layout.getWindowFormatted("%s/Bars/SkillBar%u/Label", prefix, bar + 1);
        mSkillPulses[bar] = mSkillBars[bar] ? mSkillBars[bar]->getAnimation("SkillBarColorPulseRed") : nullptr;
    }
    mNameBackground = layout.getWindowFormatted("%s/Lines/NameBG", prefix);
    mName = layout.getWindowFormatted("%s/Lines/NameBG/Label", prefix);
    mNumber = layout.getWindowFormatted("%s/Number", prefix);
    mPortrait = layout.getWindowFormatted("%s/Portrait", prefix);
    for (uint32_t line = 0; line < kStatLines; ++line) {
        mStatLines[line] = layout.getWindowFormatted("%s/Lines/StatLine%u", prefix, line);
        mStatLabels[line] = layout.getWindowFormatted("%s/Lines/StatLine%u/Label", prefix, line);
    }
    if (mPortrait)
        mPortrait->hide();
}

void BatterPanel::setVisibility(bool visible)
{
    if (mPanel)
        mPanel->setVisibility(visible);
}

// Run at the start of each fill, so that a batter with fewer lines or healthier skills does not
// inherit texts, a portrait or running pulses from the one before.
void BatterPanel::clear()
{
    setPlainText(mName, std::string());
    setPlainText(mNumber, std::string());
    for (uint32_t line = 0; line < kStatLines; ++line)
        setLine(mStatLines[line], mStatLabels[line], std::string());
    for (Gui::Animation* pulse : mSkillPulses)
        if (pulse)
            pulse->stop();
    if (mMojoPulse)
        mMojoPulse->stop();
    if (mPortrait)
        mPortrait->hide();
}

void BatterPanel::fill(const LineupEntry* batter, const Lineup& lineup, const GameStateStatistics& statistics,
                       uint32_t team, bool seasonGame, bool playoffs)
{
    // Emptying before the null check is what makes a call without a batter blank the panel. It
    // also leaves the third stat line hidden outside season games, since nothing below writes it
    // then.
    clear();
    if (!batter)
        return;
    // The space belongs to the abbreviation, so a batter without one gets his name with no leading
    // gap.
    const std::string& position = lineup.getPositionAbbreviation(uint32_t(batter->mPosition));
    setPlainText(mName, (position.empty() ? "" : position + " ") + batter->mFirstName + " " + batter->mLastName);
    setPlainText(mNumber, std::to_string(batter->mJerseyNumber));
    OffensiveStatistics today;
    statistics.liveOffensiveStatistics(team, batter->getKey(), today);
    setLine(mStatLines[0], mStatLabels[0], battingGameSummary(today));
    // His earlier at-bat, once he has one: before it the game line says it is his first.
    const std::string history = atBatHistory(statistics.getBox(team), *batter);
    // Compares the characters, not pointers, since history is a std::string. The fallback becomes
    // an empty text, which hides the second line instead of repeating the first.
    setLine(mStatLines[1], mStatLabels[1], history == kFirstAtBat ? std::string() : history);
    if (seasonGame) {
        OffensiveStatistics season;
        statistics.offensiveStatistics(team, batter->getKey(), season, false);
        Plinth::PString average;
        // The casts keep the fraction: 27 hits in 90 at-bats give 0.3, where whole-number division
        // would give 0. With no at-bats the average is 0 and nothing is divided.
        formatAverage(average, season.mAtBats ? float(season.mHits) / float(season.mAtBats) : 0.0f);
        char text[128];
        std::snprintf(text, sizeof text, "%s: %s AVG, %u HR, %u RBI", playoffs ? "Playoffs" : "Season",
                      average.getText() ? average.getText() : "", season.mHomeruns, season.mRbi);
        setLine(mStatLines[2], mStatLabels[2], text);
    }
    fillSkills(*batter);
}

// Levels are raised to kLowestBar only for drawing. The tests for pulsing use the real values, so
// a skill of 0.01 is drawn at 0.035 and still judged as 0.01.
void BatterPanel::fillSkills(const LineupEntry& batter)
{
    const float mojo = batter.mSkills.mCurrentSkills[uint32_t(Skill::Mojo)];
    if (mMojoBar)
        mMojoBar->setPropertyFloat("Level", mojo < kLowestBar ? kLowestBar : mojo);
    // Mojo is held against a fixed limit, unlike the skills below: 0.19 pulses, 0.2 does not.
    if (mojo < kMojoPulseBelow)
        restart(mMojoPulse);
    for (uint32_t bar = 0; bar < kSkillBars; ++bar) {
        const float current = batter.mSkills.mCurrentSkills[uint32_t(kBarSkills[bar])];
        const float base = batter.mSkills.mBaseSkills[uint32_t(kBarSkills[bar])];
        setPlainText(mSkillLabels[bar], kBarLabels[bar]);
        if (mSkillBars[bar])
            mSkillBars[bar]->setPropertyFloat("Level", current < kLowestBar ? kLowestBar : current);
        // A skill is low relative to the batter's own base, not on a fixed scale. With a base of
        // 0.9 the limit is 0.45, so 0.4 pulses; with a base of 0.6 the limit is 0.3 and the same
        // 0.4 gets the filled colours. A base of 0 with a current value of 0 does not pulse, as
        // the comparison is strict.
        if (current < base * 0.5f)
            restart(mSkillPulses[bar]);
        else if (mSkillBars[bar])
            mSkillBars[bar]->setProperty("SkillBarColors", kFilledBarColours);
    }
}

// Call this after fill, whose clearing hides the portrait again. The result of showMugShot decides
// whether the window is visible.
void BatterPanel::showPortrait(const MugShotImage& image)
{
    if (mPortrait)
        mPortrait->setVisibility(showMugShot(mPortrait, image));
}

} // namespace Vornak::dov
