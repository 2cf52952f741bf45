/*
 * Chained calls fill one side's record for the pages to show: the roster, who appeared, this
 * game's and the season's lines, and the runs by inning. The team ID given at construction goes
 * into each entry, and the player ID ties the entries together. Nothing checks that an ID is on
 * the roster or that the lines agree, so a test keeps them consistent itself. Calls append in the
 * order made, except runs, which replaces the line score.
 */
#pragma once
// Small sides for the post-game tests: a roster, the batting appearances and this game's lines,
// made through the records' own fields.
#include <cstdint>
#include <string>
#include <utility>

#include "game/screens/postgame/PostGameRecords.h"

namespace Vornak::dov::postgame::Testing {

// Holds the same three values in the same order as the builder gives mIdentity, so a key made here
// names the player of a line made there.
inline PlayerKey key(int32_t team, int32_t player) { return {team, player, false}; }

class SideBuilder {
public:
    SideBuilder(const char* name, int32_t teamID)
    {
        mSide.mName = name;
        // The logo number is the team ID, so a test can tell from the logo which side a page
        // shows.
        mSide.mLogo = uint32_t(teamID);
        mTeamID = teamID;
    }

    // A roster player; a pitcher by trade when `position` is 1.
    SideBuilder& player(int32_t id, const char* first, const char* last, int32_t position = 5)
    {
        LineupEntry& entry = mSide.mRoster.emplace_back();
        entry.mSideID = mTeamID;
        entry.mPlayerID = id;
        entry.mFirstName = first;
        entry.mLastName = last;
        entry.mPrimaryPositionID = position;
        return *this;
    }
    SideBuilder& appears(int32_t id, uint32_t slot, bool substitute = false)
    {
        mSide.mAppearances.push_back({key(mTeamID, id), slot, substitute});
        return *this;
    }
    // This game's batting line: at-bats, runs, hits, home runs, runs batted in, walks, strikeouts.
    SideBuilder& bats(int32_t id, uint32_t atBats, uint32_t runs, uint32_t hits, uint32_t homeruns = 0,
                      uint32_t rbi = 0, uint32_t walks = 0, uint32_t strikeouts = 0)
    {
        OffensiveStatistics& line = mSide.mGame.mBatting.emplace_back();
        line.mIdentity = {mTeamID, id, false};
        line.mAtBats = atBats;
        line.mRuns = runs;
        line.mHits = hits;
        line.mHomeruns = homeruns;
        line.mRbi = rbi;
        line.mBaseOnBalls = walks;
        line.mStrikeOuts = strikeouts;
        return *this;
    }
    SideBuilder& seasonBats(int32_t id, uint32_t atBats, uint32_t hits)
    {
        OffensiveStatistics& line = mSide.mSeason.mBatting.emplace_back();
        line.mIdentity = {mTeamID, id, false};
        line.mAtBats = atBats;
        line.mHits = hits;
        return *this;
    }
    // This game's pitching line; the pitcher is listed in the order he pitched.
    SideBuilder& pitches(int32_t id, uint32_t outs, uint32_t hits, uint32_t earnedRuns, uint32_t strikeouts = 0)
    {
        // Two calls for one pitcher would list him twice and leave two lines.
        mSide.mPitchers.push_back(key(mTeamID, id));
        PitchingStatistics& line = mSide.mGame.mPitching.emplace_back();
        line.mIdentity = {mTeamID, id, false};
        // Outs, not innings: 27 outs are nine innings.
        line.mOutsPitched = outs;
        line.mHits = hits;
        line.mEarnedRuns = earnedRuns;
        line.mStrikeOuts = strikeouts;
        return *this;
    }
    // Leaves mPitchers alone, so a season line by itself does not make the player one of this
    // game's pitchers.
    SideBuilder& seasonPitches(int32_t id, uint32_t outs, uint32_t earnedRuns, uint32_t wins, uint32_t losses,
                               uint32_t saves)
    {
        PitchingStatistics& line = mSide.mSeason.mPitching.emplace_back();
        line.mIdentity = {mTeamID, id, false};
        line.mOutsPitched = outs;
        line.mEarnedRuns = earnedRuns;
        line.mWins = wins;
        line.mLosses = losses;
        line.mSaves = saves;
        return *this;
    }
    SideBuilder& runs(std::vector<uint32_t> innings)
    {
        mSide.mLine.mRuns = std::move(innings);
        // Starting from zero lets a second call replace the first: {0, 1, 0, 2} totals 3 whatever
        // was there before.
        mSide.mLine.mRunsTotal = 0;
        for (uint32_t runs : mSide.mLine.mRuns)
            mSide.mLine.mRunsTotal += runs;
        return *this;
    }

    // Returns a copy, so the builder can be added to and built again.
    SideRecord build() const { return mSide; }

private:
    SideRecord mSide;
    int32_t mTeamID = 0;
};

} // namespace Vornak::dov::postgame::Testing
