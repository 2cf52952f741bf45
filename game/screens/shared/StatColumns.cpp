/*
 * Holds the column tables for batting and pitching statistics and lends each out as an array
 * without copying it. A row joins a statistic's name to the function that makes its list cell,
 * followed by the short heading, the full name and the explanation. Callers reach the tables
 * through battingStatColumns and pitchingStatColumns, which point a static array at the whole
 * table through borrowWhole. The order of the rows is the order of the array, so moving a row
 * moves it for whoever goes by index.
 */
#include "game/screens/shared/StatColumns.h"

#include <iterator>

#include "game/menus/lists/ListCells.h"

namespace Vornak::dov {

namespace {

// Not const: the arrays point at them. Nothing writes them.
StatColumn kBattingColumns[] = {
    {"gamesBatting", makeCountCell, "G", "Games batting",
     "The number of games in which the player appeared as a batter."},
    {"atBats", makeCountCell, "AB", "At-Bats",
     "The number of times the player appeared at the plate minus the number of walks, sacrifices and times hit by "
     "a pitch."},
    {"hits", makeCountCell, "H", "Hits",
     "A player is credited with a hit when the player safely reaches at least first base after hitting the ball "
     "into fair territory."},
    {"homeruns", makeCountCell, "HR", "Home Runs",
     "A player is credited with a home run if the ball is hit into fair territory and the player safely reaches "
     "home plate."},
    {"rbi", makeCountCell, "RBI", "Runs Batted In",
     "The number of runs that score due to the player hitting the ball or drawing a walk."},
    {"battingAverage", makeAverageCell, "AVG", "Batting Average",
     "The total number of hits divided by the total number of at bats."},
    {"onBasePct", makeAverageCell, "OBP", "On Base Percentage",
     "The total number of times a batter safely reaches first base divided by the total number of plate "
     "appearances minus sacrifice bunts."},
    {"sluggingPct", makeAverageCell, "SLG", "Slugging Percentage",
     "The total bases attained on all hits divided by total at bats."},
    {"onBasePlusSlugging", makeAverageCell, "OPS", "On Base + Slugging",
     "The sum of the on-base percentage and the slugging percentage."},
    {"runs", makeCountCell, "R", "Runs",
     "The number of times the player advances around first, second and third base and returns safely to home "
     "plate before three outs are recorded."},
    {"totalBases", makeCountCell, "TB", "Total Bases",
     "The total bases attained on all hits (1 for a single, 2 for a double, 3 for a triple and 4 for a home run.)"},
    {"doubles", makeCountCell, "2B", "Doubles",
     "A player is credited with a double if the ball is hit into fair territory and the player safely reaches "
     "second base."},
    {"triples", makeCountCell, "3B", "Triples",
     "A player is credited with a triple if the ball is hit into fair territory and the player safely reaches "
     "third base."},
    {"baseOnBalls", makeCountCell, "BB", "Base on Balls",
     "A player is awarded a base on balls (a walk) after receiving four balls during an at bat."},
    {"strikeOuts", makeCountCell, "SO", "Strikeouts",
     "A player strikes out after accumulating three strikes during an at bat."},
    {"stolenBases", makeCountCell, "SB", "Stolen Bases", "The total number of stolen bases."},
    {"caughtStealing", makeCountCell, "CS", "Caught Stealing",
     "The total number of times caught attempting to steal a base."},
    {"hitByPitch", makeCountCell, "HBP", "Hit By Pitch", "The total number of times hit by a pitch."},
    {"sacrificeHits", makeCountCell, "SAC", "Sacrifice Bunts",
     "The total number of times a batter makes an out while bunting to advance a baserunner."},
    {"sacrificeFlies", makeCountCell, "SF", "Sacrifice Flies",
     "The total number of times a batter makes an out while hitting a fly ball that allows a runner to score from "
     "third base."},
    {"extraBaseHits", makeCountCell, "XBH", "Extra Base Hits", "The total number of doubles, triples and home runs."},
    {"plateAppearances", makeCountCell, "PA", "Plate Appearances", "The total number of plate appearances."},
    {"babip", makeAverageCell, "BABIP", "Batting Average on Balls In Play",
     "The total number of in-play hits divided by the number of at-bats that resulted in a ball in play."},
    {"atBatsPerHomeRun", makeRatioCell, "AB/HR", "At Bats per Home Run",
     "The total number of at-bats divided by the total number of home runs."},
    {"strikeoutPct", makeAverageCell, "SO%", "Strikeout Percentage",
     "The percentage of all plate appearances ending in a strike out."},
    {"extraBaseHitsPct", makeAverageCell, "XBH%", "Extra Base Hit Percentage",
     "The percentage of all plate appearances ending with an extra base hit."},
    {"baseOnBallsPct", makeAverageCell, "BB%", "Base on Balls Percentage",
     "The percentage of all plate appearances ending with a base on balls."},
};

// The cell function has to suit the stored value, not just the heading. "outsPitched" counts outs
// while its heading promises innings, so it needs makeInningsCell: 20 outs are six full innings
// and two outs, and a plain count would put 20 under "IP". Some names, such as "hits",
// "strikeOuts" and "baseOnBalls", also stand in the batting table with another meaning, so a name
// picks out a column only together with its table. Spelling differs as well: "homeRuns" here,
// "homeruns" there.
StatColumn kPitchingColumns[] = {
    {"wins", makeCountCell, "W", "Wins",
     "A pitcher is credited with a win if his team assumes the lead for the last time while he is in the game."},
    {"losses", makeCountCell, "L", "Losses",
     "A pitcher is credited with a loss if he is responsible for the run that gives the other team the lead for "
     "the last time in the game."},
    {"ERA", makeRatioCell, "ERA", "Earned Run Average", "Average earned runs per nine innings pitched."},
    {"WHIP", makeRatioCell, "WHIP", "Walks plus Hits per Inning Pitched",
     "The total number of walks plus hits divided by the number of innings pitched."},
    {"games", makeCountCell, "G", "Games", "The number of games where a player appears as a pitcher."},
    {"gamesStarted", makeCountCell, "GS", "Games Started", "The number of games a pitcher has started."},
    {"saves", makeCountCell, "SV", "Saves",
     "The number of times a relief pitcher entered a close game and held the lead for the remainder of the game."},
    {"outsPitched", makeInningsCell, "IP", "Innings Pitched", "The number of innings pitched."},
    {"hits", makeCountCell, "H", "Hits", "The number of hits given up by a pitcher."},
    {"opponent_AVG", makeAverageCell, "AVG", "Opponent Batting Average",
     "The total number of hits divided by the total number of at bats against a pitcher."},
    {"strikeOuts", makeCountCell, "SO", "Strikeouts", "The total number of opposing batters struck out."},
    {"baseOnBalls", makeCountCell, "BB", "Base on Balls", "The total number of walks given to opposing batters."},
    {"earnedRuns", makeCountCell, "ER", "Earned Runs",
     "The total number of runs that the pitcher is held accountable for."},
    {"homeRuns", makeCountCell, "HR", "Home Runs", "The total number of home runs hit off of a pitcher."},
    {"completeGames", makeCountCell, "CG", "Complete Games", "The number of games pitched with no relief pitching."},
    {"shutouts", makeCountCell, "SHO", "Shutouts",
     "The number of complete games pitched where the opposing team also scored zero runs."},
    {"battersHitByPitch", makeCountCell, "HB", "Hit Batsmen",
     "The total numbers of times an opposing batter was hit by a pitch."},
    {"battersFaced", makeCountCell, "TBF", "Total Batters Faced", "The total number of batters faced."},
    {"totalPitches", makeCountCell, "NP", "Number of Pitches", "The total number of pitches thrown."},
    {"winPct", makeAverageCell, "WPCT", "Winning Percentage",
     "The total number of wins divided by the number of wins plus losses."},
    {"opponent_OBP", makeAverageCell, "OBP", "Opponent On Base Percentage",
     "The number of runners safely reaching base divided by the number of batters faced minus sacrifice bunts."},
    {"strikeouts_9", makeRatioCell, "SO/9", "Strikeouts per 9 Innings",
     "The total number of batters struck out per nine innings pitched."},
    {"baseOnBalls_9", makeRatioCell, "BB/9", "Base on Balls per 9 Innings",
     "The total number of walks per nine innings pitched."},
    {"hits_9", makeRatioCell, "H/9", "Hits per 9 Innings", "The total number of hits per nine innings pitched."},
    {"strikeoutsPerWalk", makeRatioCell, "SO/BB", "Strikeouts per Base on Balls",
     "The total number of strikeouts divided by the total number of walks."},
    {"pitchesPerInningPitched", makeRatioCell, "P/IP", "Pitches per Inning Pitched",
     "The number of pitches thrown divided by the number of innings pitched."},
};

// Adding or removing a row stops the build until the count here is changed too, so a table can't
// grow or shrink unnoticed. Only the number of rows is checked; their order, names and cell
// functions are not.
static_assert(std::size(kBattingColumns) == 27 && std::size(kPitchingColumns) == 26);

// Taking the table by reference to an array lets the compiler work out Count, so the length passed
// on matches the table. A plain pointer would lose the length, and each caller would have to state
// it.
template <size_t Count>
Plinth::PArray<StatColumn>& borrowWhole(Plinth::PArray<StatColumn>& array, StatColumn (&table)[Count])
{
    // The length and the borrowed flag travel in one 32-bit value, 27 with the flag for batting
    // and 26 with it for pitching. The flag marks the storage as not the array's own: the rows are
    // static objects, which must never be freed or grown in place. Leaving it out would present
    // them as storage the array owns.
    array.setStorage(table, uint32_t(Count) | Plinth::PArray<StatColumn>::kBorrowed);
    return array;
}

} // namespace

// Every caller gets the same array, so a change made through the reference is seen by the others,
// and a change to a row alters the table itself.
Plinth::PArray<StatColumn>& battingStatColumns()
{
    // Being static, the array outlives the call, which is what makes returning a reference to it
    // valid.
    static Plinth::PArray<StatColumn> columns;
    // The storage is set on each call and not just the first, so the array spans the full table
    // again whenever it is asked for.
    return borrowWhole(columns, kBattingColumns);
}

// Works like the batting accessor but has a static array of its own, so both tables can be in use
// at the same time.
Plinth::PArray<StatColumn>& pitchingStatColumns()
{
    static Plinth::PArray<StatColumn> columns;
    // No row is copied here: the array's elements are the rows of kPitchingColumns, and their
    // addresses stay the same from call to call.
    return borrowWhole(columns, kPitchingColumns);
}

} // namespace Vornak::dov
