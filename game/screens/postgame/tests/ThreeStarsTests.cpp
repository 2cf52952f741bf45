// The three stars: the best lines first over both sides, a pitcher who also batted counted once,
// fewer stars than three when fewer players have lines, and each star's short text.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/screens/postgame/ThreeStars.h"
#include "game/screens/testsupport/PostGameFixtures.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::postgame {
namespace {

using Testing::SideBuilder;

std::vector<int32_t> starIDs(const std::vector<Star>& stars)
{
    std::vector<int32_t> ids;
    for (const Star& star : stars)
        ids.push_back(star.mKey.playerId);
    return ids;
}

TEST(ThreeStars, APitcherWhoAlsoBattedIsCountedOnceAndTheNextBestTakesTheThirdCard)
{
    GameRecords records;
    // Home: an ace who also hit a home run, a batter with one hit. Away: a batter with two home runs,
    // one with a single, and a pitcher who was hit hard.
    records.mSides[kHomeTeam] = SideBuilder("Bats", 3)
                                    .player(11, "Ace", "Arm", 1)
                                    .player(12, "Bo", "Bat")
                                    .appears(11, 9)
                                    .appears(12, 1)
                                    .bats(11, 4, 1, 1, 1, 1)
                                    .bats(12, 4, 0, 1)
                                    .pitches(11, 27, 2, 0, 12)
                                    .build();
    records.mSides[kAwayTeam] = SideBuilder("Owls", 4)
                                    .player(21, "Cal", "Crush")
                                    .player(22, "Di", "Dink")
                                    .player(23, "Ed", "Easy", 1)
                                    .appears(21, 3)
                                    .appears(22, 4)
                                    .bats(21, 4, 2, 2, 2, 3)
                                    .bats(22, 4, 0, 1)
                                    .pitches(23, 24, 9, 6)
                                    .build();
    const std::vector<Star> stars = chooseStars(records);
    ASSERT_EQ(stars.size(), 3u);
    const std::vector<int32_t> ids = starIDs(stars);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 11), 1);
    EXPECT_GE(stars[0].mScore, stars[1].mScore);
    EXPECT_GE(stars[1].mScore, stars[2].mScore);
    // The ace and the slugger lead; the ace's batting line gives no second card.
    EXPECT_TRUE((ids[0] == 11 && ids[1] == 21) || (ids[0] == 21 && ids[1] == 11));
    EXPECT_NE(ids[2], 11);
    const Star& ace = stars[ids[0] == 11 ? 0 : 1];
    EXPECT_EQ(ace.mSide, kHomeTeam);
    EXPECT_EQ(ace.mPlayer->mLastName, "Arm");
    EXPECT_EQ(performanceText(ace), "9.0 IP, 2 H, 12 K");
    const Star& slugger = stars[ids[0] == 21 ? 0 : 1];
    EXPECT_EQ(slugger.mSide, kAwayTeam);
    EXPECT_EQ(performanceText(slugger), "2/4: 2 HR, 3 RBI, 2 R");
}

TEST(ThreeStars, FewerPlayersWithLinesFillFewerCards)
{
    GameRecords records;
    records.mSides[kHomeTeam] = SideBuilder("Bats", 3).player(1, "A", "One").appears(1, 1).bats(1, 3, 1, 1).build();
    records.mSides[kAwayTeam] = SideBuilder("Owls", 4)
                                    .player(2, "B", "Two", 1)
                                    .appears(2, 1)
                                    .bats(2, 3, 0, 0)
                                    .pitches(2, 9, 1, 0)
                                    .build();
    EXPECT_EQ(starIDs(chooseStars(records)).size(), 2u);
    EXPECT_TRUE(chooseStars(GameRecords()).empty());
    // A listed player without a line is no candidate; one without a roster record is a star without
    // a player.
    records.mSides[kHomeTeam] = SideBuilder("Bats", 3).appears(5, 1).appears(6, 2).bats(6, 1, 1, 1).build();
    const std::vector<Star> stars = chooseStars(records);
    std::vector<int32_t> ids = starIDs(stars);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 6}));
    for (const Star& star : stars)
        EXPECT_EQ(star.mPlayer == nullptr, star.mKey.playerId == 6);
}

TEST(ThreeStars, AStarsCardNamesHisPositionsAsHisSidesLineupDoes)
{
    GameRecords records;
    SideRecord& home = records.mSides[kHomeTeam];
    home = SideBuilder("Bats", 3).player(1, "A", "One", 6).appears(1, 1).bats(1, 3, 1, 1).build();
    home.mRoster[0].mSecondaryPositionID = 4;
    home.mTeam = MatchTeamRef(new MatchTeam());
    Game::DbConnection connection;
    Game::DbQueryResult names;
    ASSERT_EQ(connection.open(":memory:"), Plinth::PE_OK);
    ASSERT_EQ(connection.runQuery(Game::DbQuery("select 4 as ID, '2B' as abbreviatedName union all select 6, 'SS'"),
                                  names),
              Plinth::PE_OK);
    home.mTeam->mLineup.onPositionsLoaded(names);
    const std::vector<Star> stars = chooseStars(records);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(playerPositionsText(starCardPlayer(stars[0], home)), "SS/2B");
}

TEST(ThreeStars, ALongLineIsCutBackAtItsCommasToTheLabel)
{
    const auto width = [](const std::string& text) { return float(text.size()); };
    EXPECT_EQ(fitAtCommas("2/4: HR, 2 RBI, R", 17.0f, width), "2/4: HR, 2 RBI, R");
    EXPECT_EQ(fitAtCommas("2/4: HR, 2 RBI, R", 15.0f, width), "2/4: HR, 2 RBI");
    EXPECT_EQ(fitAtCommas("2/4: HR, 2 RBI, R", 3.0f, width), "2/4: HR");
}

} // namespace
} // namespace Vornak::dov::postgame
