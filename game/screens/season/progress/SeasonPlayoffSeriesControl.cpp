/*
 * Runs the series cards of the playoff bracket and the layout and selection they share. initialise
 * looks up a card's windows and hooks up its clicks, and has to run before fill writes teams,
 * score and game log into them. fillBracketPanels does this filling for the whole bracket, then
 * evens out widths, logos and log heights. A turn of a card lasts as long as mFlipEnd is held,
 * from flip to onFlipEnded. navigateBracket works only on the numbers it is given and touches no
 * window.
 */
#include "game/screens/season/progress/SeasonPlayoffSeriesControl.h"

#include <algorithm>
#include <cstdio>

#include <CEGUI/Image.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/season/records/PlayoffTournament.h"

namespace Vornak::dov {

namespace {

// The log's columns: team 0's runs, team 1's.
constexpr float kLogColumnWidth = 0.5f;

constexpr int32_t kOtherSemiFinalUpSound = 6;
constexpr int32_t kOtherSemiFinalDownSound = 5;
constexpr int32_t kToFinalSound = 8;
constexpr int32_t kToSemiFinalSound = 7;
constexpr uint32_t kFinal = 0;

// A share of the parent's width or height; 0 when the parent has none.
CEGUI::UDim shareOfParent(float parentPixels, float pixels)
{
    // Sizes are set as fractions so that they follow the parent when it is resized: 50 pixels in a
    // parent of 200 give 0.25.
    return CEGUI::UDim(parentPixels > 0.0f ? pixels / parentPixels : 0.0f, 0.0f);
}
CEGUI::UDim widthInParent(const CEGUI::Window& window, float pixels)
{
    const CEGUI::Window* parent = window.getParent();
    return shareOfParent(parent ? parent->getPixelSize().d_width : 0.0f, pixels);
}
CEGUI::UDim heightInParent(const CEGUI::Window& window, float pixels)
{
    const CEGUI::Window* parent = window.getParent();
    return shareOfParent(parent ? parent->getPixelSize().d_height : 0.0f, pixels);
}

// The logo's width follows its height by the image's aspect ratio; an unknown image keeps it.
void keepAspectRatio(Gui::Window* logo)
{
    CEGUI::String image;
    // The order counts: getProperty fills image, which isDefined then looks up.
    if (!logo || !logo->getWindow() || logo->getProperty(image, "Image").empty() ||
        !CEGUI::ImageManager::getSingleton().isDefined(image))
        return;
    const CEGUI::Sizef size = CEGUI::ImageManager::getSingleton().get(image).getRenderedSize();
    if (size.d_height <= 0.0f)
        return;
    // A logo 64 pixels high with a 200 by 100 image becomes 128 wide.
    logo->setWidth(widthInParent(*logo->getWindow(),
                                 logo->getPixelSize().d_y.d_offset * size.d_width / size.d_height));
}

} // namespace

void SeasonPlayoffSeriesControl::initialise(Gui::Layout& bracket, uint32_t seriesNumber,
                                            Gui::AnimationStoryInstance* flipFront,
                                            Gui::AnimationStoryInstance* flipBack)
{
    // A second call starts afresh: without this a click would be raised twice, and a turn cut
    // short would leave mFlipEnd set and block flip.
    mConnections.disconnectAll();
    mFlipEnd.reset();
    mSeriesNumber = seriesNumber;
    const int number = int(seriesNumber);
    mContainer = bracket.getWindowFormatted(kContainer, number);
    for (int team = 0; team < 2; ++team) {
        mTeams[team] = bracket.getWindowFormatted(kTeam, number, team);
        mRedX[team] = bracket.getWindowFormatted(kRedX, number, team);
        mHighlights[team] = bracket.getWindowFormatted(kHighlight, number, team);
    }
    mScore = bracket.getWindowFormatted(kScore, number);
    char log[128], up[128], down[128];
    std::snprintf(log, sizeof log, kGameLog, number);
    std::snprintf(up, sizeof up, kGameLogArrowUp, number);
    std::snprintf(down, sizeof down, kGameLogArrowDown, number);
    mGameLog.initialise(bracket, log, up, down, mConnections);
    mFlipFront = flipFront;
    mFlipBack = flipBack;
    // The logos are clicked on the front and the log on the back, so both report the same series.
    for (Gui::Window* clickable : {bracket.getWindowFormatted(kLogos, number), mGameLog.mWindow})
        if (clickable)
            mConnections.add(Gui::subscribeEvent(*clickable, "MouseClick", &SeasonPlayoffSeriesControl::onClick, this));
    mFrontShowing = true;
    mContainerArea = mContainer ? mContainer->getArea(mContainerArea) : CEGUI::URect();
}

void SeasonPlayoffSeriesControl::fill(const PlayoffSeries& series)
{
    const bool hasTeams = series.teamA() != 0 && series.teamB() != 0;
    const std::array<int32_t, 2> teams = {series.teamA(), series.teamB()};
    const auto [winsA, winsB] = series.getWins();
    const std::array<uint32_t, 2> wins = {winsA, winsB};
    for (uint32_t team = 0; team < 2; ++team) {
        if (hasTeams) {
            showTeamLogo(mTeams[team], teams[team]);
        } else if (mTeams[team]) {
            mTeams[team]->setProperty("Image", kNoTeamLogo);
            mTeams[team]->show();
        }
        // With three wins needed, 3 - 1 lights the highlight of team 0 and the red X of team 1;
        // while both are below three neither shows.
        const bool won = hasTeams && wins[team] >= series.needed();
        const bool lost = hasTeams && wins[1 - team] >= series.needed();
        if (mHighlights[team])
            mHighlights[team]->setAlpha(won ? 1.0f : 0.0f);
        if (mRedX[team])
            mRedX[team]->setAlpha(lost ? 1.0f : 0.0f);
    }
    char score[32] = "";
    if (hasTeams)
        std::snprintf(score, sizeof score, "%d - %d", int(winsA), int(winsB));
    if (mScore)
        mScore->setText(score);

    CEGUI::MultiColumnList* log = mGameLog.getMultiColumnList();
    if (!log)
        return;
    // The bracket is filled again on each entry of its pages, so rows and columns are built from
    // an emptied log.
    resetMultiColumnList(mGameLog);
    addListColumnScaled(*log, kLogColumnWidth);
    addListColumnScaled(*log, kLogColumnWidth);
    for (const SeasonGameRecord& game : series.mGames) {
        const uint32_t row = addListRow(mGameLog);
        if (!game.mPlayed) {
            placeCell(*log, makeColouredText(kUnplayedGame, CEGUI::Colour(1.0f, 1.0f, 1.0f)), 0, row);
            continue;
        }
        // Team A is at home in some games and away in others; the log keeps team A's runs left.
        const bool aAtHome = game.mHomeTeamID == teams[0];
        // If team A is 7 and loses 2 - 5 at team 9, the away runs go left and the row reads 2, 5.
        placeCell(*log, makeCountItem(uint32_t(aAtHome ? game.mHomeRuns : game.mAwayRuns)), 0, row);
        placeCell(*log, makeCountItem(uint32_t(aAtHome ? game.mAwayRuns : game.mHomeRuns)), 1, row);
    }
    updateScrollIndicators(mGameLog);
}

bool SeasonPlayoffSeriesControl::flip()
{
    if (mFlipEnd)
        return false;
    Gui::AnimationStoryInstance* story = mFrontShowing ? mFlipBack : mFlipFront;
    // A missing story turns the card at once: nothing would ever end the turn.
    if (story && story->mAnimationStory && story->getLayout())
        mFlipEnd = story->playAndConnect(&SeasonPlayoffSeriesControl::onFlipEnded, this, true, true);
    // Switches as the turn starts, so during a turn isFrontShowing already names the side coming
    // up.
    mFrontShowing = !mFrontShowing;
    return true;
}

void SeasonPlayoffSeriesControl::flipSeriesIfIdle()
{
    // A card turning to its back also passes this test, but flip refuses while the turn runs.
    if (!mFrontShowing)
        flip();
}

void SeasonPlayoffSeriesControl::onClick(const CEGUI::EventArgs*)
{
    mClicked.raise(mSeriesNumber);
}

void SeasonPlayoffSeriesControl::onFlipEnded(Gui::AnimationStoryInstance*)
{
    mFlipEnd.reset();
}

// From 2, Right makes selected 0, keeps 2 in lastSemiFinal and returns 8; Left then goes back to
// 2. Without a move both numbers stay as they were.
int32_t navigateBracket(uint32_t& selected, uint32_t& lastSemiFinal, NavigationDirection direction,
                        bool finalHasGames)
{
    if (selected == kFinal) {
        if (direction != NavigationDirection::Left)
            return kNoMove;
        selected = lastSemiFinal;
        return kToSemiFinalSound;
    }
    if (direction == NavigationDirection::Up || direction == NavigationDirection::Down) {
        // There are two semi-finals, so Up and Down both swap 1 and 2.
        selected = selected == 1 ? 2 : 1;
        return direction == NavigationDirection::Up ? kOtherSemiFinalUpSound : kOtherSemiFinalDownSound;
    }
    if (direction != NavigationDirection::Right || !finalHasGames)
        return kNoMove;
    lastSemiFinal = selected;
    selected = kFinal;
    return kToFinalSound;
}

void fitGameLogs(const SeriesControls& controls)
{
    // Negative until a first log is measured, so that the minimum does not start from 0.
    float room = -1.0f;
    float needed = 0.0f;
    for (const std::shared_ptr<SeasonPlayoffSeriesControl>& control : controls) {
        Gui::Window* window = control ? control->mGameLog.mWindow : nullptr;
        CEGUI::MultiColumnList* log = control ? control->mGameLog.getMultiColumnList() : nullptr;
        if (!window || !log)
            continue;
        // Goes back to the layout's area first; otherwise the height set by an earlier fit would
        // count as the room.
        log->setArea(window->getBaseArea());
        const float height = log->getPixelSize().d_height;
        room = room < 0.0f ? height : std::min(room, height);
        // Rows plus the part of the list that is not row area. With 200 of room, 20 of frame and
        // 120 of rows the logs get 140; 240 of rows would need 260 and get 200.
        needed = std::max(needed, log->getTotalRowsHeight() + height - log->getListRenderArea().getHeight());
    }
    const float common = std::min(room, needed);
    for (const std::shared_ptr<SeasonPlayoffSeriesControl>& control : controls) {
        CEGUI::MultiColumnList* log = control ? control->mGameLog.getMultiColumnList() : nullptr;
        if (!log)
            continue;
        log->setHeight(heightInParent(*log, common));
        updateScrollIndicators(control->mGameLog);
    }
}

void fillBracketPanels(const SeriesControls& controls, const PlayoffTournament& tournament)
{
    float widest = 0.0f;
    for (const std::shared_ptr<SeasonPlayoffSeriesControl>& control : controls) {
        if (!control)
            continue;
        control->fill(tournament.getSeries(control->getSeriesNumber()));
        if (control->mContainer)
            widest = std::max(widest, control->mContainer->getPixelSize().d_x.d_offset);
    }
    // Needs a second pass, as the widest card is known only after all are filled. The container
    // goes before the logos inside it, whose widths are fractions of their parent's.
    for (const std::shared_ptr<SeasonPlayoffSeriesControl>& control : controls) {
        if (!control)
            continue;
        if (Gui::Window* container = control->mContainer; container && container->getWindow())
            container->setWidth(widthInParent(*container->getWindow(), widest));
        for (Gui::Window* logo : control->mTeams)
            keepAspectRatio(logo);
    }
    // Last, since the logs' heights depend on the rows fill has added.
    fitGameLogs(controls);
}

} // namespace Vornak::dov
