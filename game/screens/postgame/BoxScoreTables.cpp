/*
 * Turns one side's records into a table of typed cells, then renders such a table into a CEGUI
 * list. The two table builders touch no window: they push the columns, the player rows and last
 * the totals row, a position fillGrid relies on when it stripes. fillGrid makes a list item of
 * each cell according to its kind. The layout functions work on lists that are already filled:
 * balanceGrids measures both, lets balanceTables decide and applies the padding and the arrows.
 */
#include "game/screens/postgame/BoxScoreTables.h"

#include <algorithm>
#include <array>
#include <new>

#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/GuiText.h"
#include "game/gui/Window.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/widgets/GridControl.h"
#include "game/screens/postgame/PostGameTexts.h"

namespace Vornak::dov::postgame {

namespace {

using Kind = BoxScoreCell::Kind;

// The first %s takes the substitute prefix in gold, the second the name in white. The gold is the
// colour of kGold, written as hexadecimal ARGB because it stands inside markup.
constexpr const char* kBatterNameMarkup =
    "[colour='FFffca37'][vert-alignment='top'][font='DadizIzero_MicroPlain']%s[colour='FFffffff']"
    "[vert-alignment='bottom'][font='DadizIzero_Tiny_Tight']%s";
constexpr const char* kSubstitutePrefix = "Sub. ";
constexpr const char* kMissingName = "-";
constexpr const char* kTotals = "Totals";
constexpr const char* kBlankCell = " ";
const CEGUI::Colour kGold(1.0f, float(0xca) / 255.0f, float(0x37) / 255.0f, 1.0f);
const CEGUI::Colour kStripe(0.0f, 0.49f, 0.13f, 0.25f);
constexpr float kNoOutsEarnedRunAverage = 99.99f;

// A heading paired with the counter member it shows. Headings, cells and totals run over the same
// arrays, so a new entry adds its column throughout and addColumns narrows the others to make
// room.
template <class Record>
struct CountColumn {
    const char* mName;
    uint32_t Record::*mCounter;
};

constexpr std::array<CountColumn<OffensiveStatistics>, 7> kBattingCounts = {{
    {"AB", &OffensiveStatistics::mAtBats},
    {"R", &OffensiveStatistics::mRuns},
    {"H", &OffensiveStatistics::mHits},
    {"HR", &OffensiveStatistics::mHomeruns},
    {"RBI", &OffensiveStatistics::mRbi},
    {"BB", &OffensiveStatistics::mBaseOnBalls},
    {"SO", &OffensiveStatistics::mStrikeOuts},
}};
// Innings pitched first, shown from the outs.
constexpr std::array<CountColumn<PitchingStatistics>, 6> kPitchingCounts = {{
    {"IP", &PitchingStatistics::mOutsPitched},
    {"H", &PitchingStatistics::mHits},
    {"ER", &PitchingStatistics::mEarnedRuns},
    {"BB", &PitchingStatistics::mBaseOnBalls},
    {"SO", &PitchingStatistics::mStrikeOuts},
    {"HR", &PitchingStatistics::mHomeRuns},
}};
// Kept apart from the game's counts because these are read from the season line, stand after the
// ERA and get dashes for totals.
constexpr std::array<CountColumn<PitchingStatistics>, 3> kPitchingSeasonCounts = {{
    {"W", &PitchingStatistics::mWins},
    {"L", &PitchingStatistics::mLosses},
    {"SV", &PitchingStatistics::mSaves},
}};

BoxScoreCell text(std::string value, bool gold = false) { return {Kind::Text, std::move(value), 0, 0.0f, gold}; }
BoxScoreCell count(uint32_t value, Kind kind = Kind::Count, bool gold = false) { return {kind, {}, value, 0.0f, gold}; }
BoxScoreCell decimal(float value, Kind kind) { return {kind, {}, 0, value, false}; }

// The first character of a UTF-8 text.
std::string initialOf(const std::string& name)
{
    size_t length = name.empty() ? 0 : 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte initial is kept whole.
    // An empty name gives an empty initial.
    while (length < name.size() && (uint8_t(name[length]) & 0xC0) == 0x80)
        ++length;
    return name.substr(0, length);
}

// "F. Last" with both parts shown literally; "-" without a roster record.
std::string shortName(const LineupEntry* player)
{
    if (!player)
        return kMissingName;
    // The initial is cut before it is escaped; cutting escaped text could keep part of an escape
    // instead of the letter.
    return literalName(initialOf(player->mFirstName)) + ". " + literalName(player->mLastName);
}

std::string batterName(const LineupEntry* player, bool substitute)
{
    std::string cell;
    const std::string name = shortName(player);
    // The first pass only measures. Its result leaves out the terminator, so the second pass is
    // given size + 1 and its closing null falls on the one the string keeps after its last
    // character.
    const size_t size = std::snprintf(nullptr, 0, kBatterNameMarkup, substitute ? kSubstitutePrefix : "", name.c_str());
    cell.resize(size);
    std::snprintf(cell.data(), size + 1, kBatterNameMarkup, substitute ? kSubstitutePrefix : "", name.c_str());
    return cell;
}

// The name column, then the counts' columns of the common width, which the season game shares
// with `sharedSeasonColumns` more after its 0.1 wide one.
template <size_t N, class Record>
void addColumns(BoxScoreTable& table, const std::string& teamName, const std::array<CountColumn<Record>, N>& counts,
                bool seasonMode, uint32_t sharedSeasonColumns)
{
    const float seasonWidth = seasonMode ? kSeasonColumnWidth : 0.0f;
    const uint32_t shared = N + (seasonMode ? sharedSeasonColumns : 0);
    // Season pitching shares the rest among 6 counts and 3 season counts: (1 - 0.5) / 9 is about
    // 0.056 each, which with 0.4 for the name and 0.1 for the ERA fills the list. Season batting
    // gives 0.5 / 7.
    const float width = (1.0f - (seasonWidth + kNameColumnWidth)) / float(shared);
    table.mColumns.push_back({literalName(teamName), kNameColumnWidth});
    for (const CountColumn<Record>& column : counts)
        table.mColumns.push_back({column.mName, width});
}

} // namespace

float earnedRunAverage(uint32_t earnedRuns, uint32_t outsPitched)
{
    // Tested before the outs, so a pitcher with neither runs nor outs gets 0 and not the fixed
    // value. The second test keeps a zero divisor from the division, where 3 earned runs over 18
    // outs give 27 / 6 = 4.5.
    if (earnedRuns == 0)
        return 0.0f;
    if (outsPitched == 0)
        return kNoOutsEarnedRunAverage;
    return 9.0f * float(earnedRuns) / (float(outsPitched) / 3.0f);
}

// Scans all appearances once per batting slot, so the players of a slot stand together in the
// order mAppearances lists them. An appearance whose mBattingOrder lies outside 1 to
// kBattingOrderSize gets no row and adds nothing to the totals.
BoxScoreTable battingTable(const SideRecord& side, bool seasonMode)
{
    BoxScoreTable table;
    table.mStriped = true;
    addColumns(table, side.mName, kBattingCounts, seasonMode, 0);
    if (seasonMode)
        table.mColumns.push_back({"AVG", kSeasonColumnWidth});
    std::array<uint32_t, kBattingCounts.size()> totals{};
    const OffensiveStatistics none;
    for (uint32_t slot = 1; slot <= Lineup::kBattingOrderSize; ++slot) {
        for (const LineupSlotRecord& appearance : side.mAppearances) {
            if (appearance.mBattingOrder != slot)
                continue;
            std::vector<BoxScoreCell>& row = table.mRows.emplace_back();
            row.push_back(text(batterName(findRosterPlayer(side, appearance.mPlayer), appearance.mSubstitute)));
            const OffensiveStatistics* found = findBattingLine(side.mGame, appearance.mPlayer);
            const OffensiveStatistics& line = found ? *found : none;
            for (size_t column = 0; column < kBattingCounts.size(); ++column) {
                row.push_back(count(line.*kBattingCounts[column].mCounter));
                totals[column] += line.*kBattingCounts[column].mCounter;
            }
            if (seasonMode) {
                const OffensiveStatistics* season = findBattingLine(side.mSeason, appearance.mPlayer);
                // The at-bats test avoids a division by zero for a player yet to bat this season;
                // 3 hits in 8 at-bats give 0.375.
                const float average =
                    season && season->mAtBats > 0 ? float(season->mHits) / float(season->mAtBats) : 0.0f;
                row.push_back(decimal(average, Kind::Average));
            }
        }
    }
    std::vector<BoxScoreCell>& row = table.mRows.emplace_back();
    row.push_back(text(kTotals, true));
    for (uint32_t total : totals)
        row.push_back(count(total, Kind::Count, true));
    if (seasonMode)
        row.push_back(text("-", true));
    return table;
}

// Lists pitchers in appearance order, whatever their batting slot. Unlike in battingTable, a
// player without a roster record is left out, since only that record tells whether he pitches.
BoxScoreTable pitchingTable(const SideRecord& side, bool seasonMode)
{
    BoxScoreTable table;
    addColumns(table, side.mName, kPitchingCounts, seasonMode, uint32_t(kPitchingSeasonCounts.size()));
    if (seasonMode) {
        // Read before the ERA column is added, while the last column still has the shared width.
        const float width = table.mColumns.back().mWidth;
        table.mColumns.push_back({"ERA", kSeasonColumnWidth});
        for (const auto& column : kPitchingSeasonCounts)
            table.mColumns.push_back({column.mName, width});
    }
    std::array<uint32_t, kPitchingCounts.size()> totals{};
    const PitchingStatistics none;
    for (const LineupSlotRecord& appearance : side.mAppearances) {
        const LineupEntry* player = findRosterPlayer(side, appearance.mPlayer);
        if (!player || !player->isPitcher())
            continue;
        std::vector<BoxScoreCell>& row = table.mRows.emplace_back();
        row.push_back(text(shortName(player)));
        const PitchingStatistics* found = findPitchingLine(side.mGame, appearance.mPlayer);
        const PitchingStatistics& line = found ? *found : none;
        for (size_t column = 0; column < kPitchingCounts.size(); ++column) {
            // Column 0 holds outs and is shown as innings. Its total adds outs too, which keeps
            // the thirds exact: 16 and 11 outs make 27, nine full innings.
            row.push_back(count(line.*kPitchingCounts[column].mCounter, column == 0 ? Kind::Innings : Kind::Count));
            totals[column] += line.*kPitchingCounts[column].mCounter;
        }
        if (seasonMode) {
            const PitchingStatistics* found = findPitchingLine(side.mSeason, appearance.mPlayer);
            const PitchingStatistics& season = found ? *found : none;
            row.push_back(decimal(earnedRunAverage(season.mEarnedRuns, season.mOutsPitched), Kind::Decimal));
            for (const auto& column : kPitchingSeasonCounts)
                row.push_back(count(season.*column.mCounter));
        }
    }
    std::vector<BoxScoreCell>& row = table.mRows.emplace_back();
    row.push_back(text(kTotals, true));
    for (size_t column = 0; column < totals.size(); ++column)
        row.push_back(count(totals[column], column == 0 ? Kind::Innings : Kind::Count, true));
    // The <= gives one dash more than there are season counts, for the ERA column.
    if (seasonMode)
        for (size_t column = 0; column <= kPitchingSeasonCounts.size(); ++column)
            row.push_back(text("-", true));
    return table;
}

namespace {

// Text leaves the switch and is made below it. The average and decimal kinds ignore mGold, which
// decimal() leaves false for them.
CEGUI::ListboxItem* makeCell(const BoxScoreCell& cell)
{
    switch (cell.mKind) {
    case Kind::Count: return cell.mGold ? makeColouredCountItem(cell.mCount, kGold) : makeCountItem(cell.mCount);
    case Kind::Innings:
        return cell.mGold ? makeColouredInningsItem(cell.mCount, kGold) : makeInningsItem(cell.mCount);
    case Kind::Average: return makeAverageItem(cell.mValue);
    case Kind::Decimal: return makeDecimalItem(cell.mValue);
    case Kind::Text: break;
    }
    if (cell.mGold)
        return makeColouredText(cell.mText.c_str(), kGold);
    return new (std::nothrow) CEGUI::ListboxTextItem(Gui::fromUtf8(cell.mText.c_str()));
}

} // namespace

void fillGrid(GridControl& grid, const BoxScoreTable& table)
{
    resetMultiColumnList(grid);
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list)
        return;
    for (const BoxScoreColumn& column : table.mColumns)
        addGoldColumn(grid, column.mName.c_str(), CEGUI::UDim(column.mWidth, 0.0f));
    // Keeps the totals row, which is last, out of the striping. For a table without rows the
    // subtraction wraps, but the loop then has no turn.
    const uint32_t playerRows = uint32_t(table.mRows.size()) - 1;
    for (uint32_t index = 0; index < table.mRows.size(); ++index) {
        const uint32_t row = list->addRow(0);
        const std::vector<BoxScoreCell>& cells = table.mRows[index];
        for (uint32_t column = 0; column < cells.size(); ++column)
            placeCell(*list, makeCell(cells[column]), column, row);
        if (table.mStriped && index < playerRows && index % 2 == 0)
            tintRow(grid, row, kStripe);
    }
    updateScrollIndicators(grid);
}

// On equal row counts away is taken as the taller, so neither subtraction can go below zero. With
// 12 away rows that fit and 10 at home, home gets 2 blank rows; when the taller overflows, neither
// gets any. The index is 1 whenever home overflows, even if away does too.
Balance balanceTables(const ListExtent& away, const ListExtent& home)
{
    Balance balance;
    const ListExtent& taller = away.mRows >= home.mRows ? away : home;
    if (taller.fits()) {
        balance.mAwayPadding = taller.mRows - away.mRows;
        balance.mHomePadding = taller.mRows - home.mRows;
    }
    balance.mScrollIndex = home.fits() ? 0 : 1;
    return balance;
}

namespace {

float parentHeight(const CEGUI::MultiColumnList& list) { return list.getParentPixelSize().d_height; }

void setArrowsVisible(GridControl& grid, bool visible)
{
    for (ArrowButton* arrow : {&grid.mUpArrow, &grid.mDownArrow})
        if (arrow->mWindow)
            arrow->mWindow->setVisibility(visible);
}

void padRows(GridControl& grid, uint32_t rows)
{
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    for (uint32_t index = 0; list && index < rows; ++index)
        placeCell(*list, makeCell(text(kBlankCell)), 0, list->addRow(0));
}

} // namespace

void fitListHeight(GridControl& grid, float smallest, float largest)
{
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list || parentHeight(*list) <= 0.0f)
        return;
    // The rows and whatever the list's look puts around them (its header and frame): a list only
    // as tall as its rows and header scrolls, and the scrollbars then cover its totals.
    const float around = list->getPixelSize().d_height - list->getListRenderArea().getHeight();
    const float content = list->getTotalRowsHeight() + around;
    // Content of 300 px in a 600 px parent asks for 0.5, which is then held between the limits;
    // std::clamp requires that smallest does not exceed largest.
    list->setHeight(CEGUI::UDim(std::clamp(content / parentHeight(*list), smallest, largest), 0.0f));
    updateScrollIndicators(grid);
}

ListExtent listExtent(const GridControl& grid)
{
    const CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list)
        return {};
    return {uint32_t(list->getRowCount()), list->getTotalRowsHeight(), list->getListRenderArea().getHeight()};
}

uint32_t balanceGrids(GridControl& away, GridControl& home)
{
    CEGUI::MultiColumnList* awayList = away.getMultiColumnList();
    CEGUI::MultiColumnList* homeList = home.getMultiColumnList();
    if (!awayList || !homeList)
        return 0;
    const bool awayTaller = awayList->getRowCount() >= homeList->getRowCount();
    CEGUI::MultiColumnList& taller = awayTaller ? *awayList : *homeList;
    CEGUI::MultiColumnList& shorter = awayTaller ? *homeList : *awayList;
    // The taller list's pixels become a fraction of the shorter one's own parent: 240 px in a 600
    // px parent give 0.4.
    if (parentHeight(shorter) > 0.0f)
        shorter.setHeight(CEGUI::UDim(taller.getPixelSize().d_height / parentHeight(shorter), 0.0f));
    // Measured only after the resize, because the shorter list's visible height, and with it
    // fits(), depends on its new height.
    const Balance balance = balanceTables(listExtent(away), listExtent(home));
    padRows(away, balance.mAwayPadding);
    padRows(home, balance.mHomePadding);
    GridControl& scrolling = balance.mScrollIndex == 1 ? home : away;
    // The padding changed the content's height, so the indicators are refreshed after it.
    updateScrollIndicators(scrolling);
    setArrowsVisible(balance.mScrollIndex == 1 ? away : home, false);
    return balance.mScrollIndex;
}

} // namespace Vornak::dov::postgame
