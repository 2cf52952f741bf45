#pragma once
// The process-wide description of the next match: where it is played, by which crew, between
// which two sides and over how many innings. Start-up builds it; the menus and the season fill it
// before a match; the match only reads it.
#include <cstdint>
#include <string>

#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

// What the match counts for; other values mean neither.
enum class GameMode : uint32_t { Exhibition = 0, Season = 1 };

// Where the game-entry loading screen says the player is going back to after a match.
enum class FrontEndReturn : uint32_t { MainMenu = 1, MyTeam = 2, SeasonStandings = 3, CharacterEditor = 5 };

struct MatchSetup {
    // Stadium 1, crew 1, two empty sides, nine innings.
    MatchSetup();

    // Stores the number and the level name "Stadium%u" that goes with it.
    void setStadium(uint32_t stadiumNumber);
    // Side 0 is the home side, any other the away side.
    MatchTeam* side(uint32_t index) const { return (index == 0 ? mHomeTeam : mAwayTeam).get(); }

    uint32_t mStadiumNumber = 1;
    std::string mStadiumName;
    uint32_t mUmpireCrewNumber = 1;
    MatchTeamRef mHomeTeam;
    MatchTeamRef mAwayTeam;
    // Written by the menus and the season for their own screens; the match does not read them.
    MatchTeamRef mExtraTeam;
    uint32_t mOptionWords[3] = {};
    bool mOptionByte = false;
    uint32_t mScheduledInnings = 9;
    // The share of power-ups the match is played with, 0 (none) to 1; the exhibition's choice
    // sets it, and the line-ups are read with it.
    float mPowerUps = 0.0f;
    std::string mDescription;
    // Read by the screens before and after the match.
    GameMode mGameMode = GameMode::Exhibition;
    FrontEndReturn mFrontEndReturn = FrontEndReturn::MainMenu;
};

MatchSetup& getMatchSetup();
// For tests: the start-up state again (the old side objects are released).
void resetMatchSetup();

} // namespace Vornak::dov
