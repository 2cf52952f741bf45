/*
 * Finds the score box's windows once in build, then only writes text and images into them. A new
 * game goes through the same path as a new half inning, which in turn clears the count and the
 * outs, so build has to run before any of the show calls.
 */
#include "game/hud/HudScoreboard.h"

#include <string>

#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

namespace {

constexpr const char* kScoreWindow = "InGameHUD/MainContainer/ScoreWindow";
constexpr const char* kCountContainer = "InGameHUD/MainContainer/CountContainer";

// Team names come from the save: shown literally, never read as markup.
std::string literal(const char* name)
{
    return Gui::escapeMarkup(Gui::fromUtf8(name)).c_str();
}

} // namespace

void showLights(std::span<Gui::Window* const> lights, int32_t lit)
{
    // With three lights and lit at 2, indexes 0 and 1 light and index 2 does not. Zero or less
    // unlights the row, and a count above its length, such as a third strike on two lights, just
    // lights it all.
    for (size_t index = 0; index < lights.size(); ++index) {
        if (lights[index])
            lights[index]->setProperty("Image", int32_t(index) < lit ? kLitLightImage : kUnlitLightImage);
    }
}

void HudScoreboard::build(Gui::Layout& layout)
{
    mHomeName = layout.getWindowFormatted("%s/HomeTeamName", kScoreWindow);
    mAwayName = layout.getWindowFormatted("%s/AwayTeamName", kScoreWindow);
    mHomeScore = layout.getWindowFormatted("%s/HomeTeamScore", kScoreWindow);
    mAwayScore = layout.getWindowFormatted("%s/AwayTeamScore", kScoreWindow);
    mInningArrow = layout.getWindow("InGameHUD/MainContainer/InningArrow");
    mInning = layout.getWindowFormatted("%s/Inning", kScoreWindow);
    // Window names count from 1 and the arrays from 0, so Ball1 is mBalls[0].
    for (int32_t light = 0; light < 3; ++light)
        mBalls[light] = layout.getWindowFormatted("%s/Ball%d", kCountContainer, light + 1);
    for (int32_t light = 0; light < 2; ++light) {
        mStrikes[light] = layout.getWindowFormatted("%s/Strike%d", kCountContainer, light + 1);
        mOuts[light] = layout.getWindowFormatted("%s/Out%d", kCountContainer, light + 1);
    }
}

// The away name comes first here, although side 0 is home; both are plain strings, so a swapped
// call still compiles.
void HudScoreboard::startGame(const char* awayName, const char* homeName, uint32_t innings)
{
    setText(mAwayName, literal(awayName));
    setText(mHomeName, literal(homeName));
    showScore(0, 0);
    showScore(1, 0);
    showHalfInning(1, true, innings);
}

void HudScoreboard::showHalfInning(int32_t inning, bool top, uint32_t innings)
{
    if (mInningArrow)
        mInningArrow->setProperty("Image", top ? kTopArrowImage : kBottomArrowImage);
    setText(mInning, std::to_string(inning) + " / " + std::to_string(innings));
    resetCount();
    showOuts(0);
}

void HudScoreboard::resetCount()
{
    showBalls(0);
    showStrikes(0);
}

void HudScoreboard::showScore(int32_t side, int32_t runs)
{
    // Any side other than 0 writes the away score.
    setText(side == 0 ? mHomeScore : mAwayScore, std::to_string(runs));
}

} // namespace Vornak::dov
