/*
 * Loads a team's players, rotation and batting order from the database, works out the players'
 * current skills and keeps the line-up through substitutions. The load is a fixed run of steps in
 * which later answers look up players set by earlier ones; the last step recomputes skills, sorts
 * the entries by strength and rebuilds the batting table. SkillState works in layers: modifiers,
 * variation, misplacement, pressure and, for pitchers, fatigue. The batting table holds indices
 * into the entries, so whatever moves entries or changes a batting order must rebuild it. The
 * state leaves as a save script or as a statistics batch with the players' identities.
 */
#include "game/season/teams/Lineup.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "engine/core/containers/PStringBuilder.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/teams/PlayerRatings.h"

namespace Vornak::dov {

namespace {

constexpr const char* kSelectPositions = "SELECT ID, name, abbreviatedName from baseball_player_positions";
// Both baseball_players and character_attributes have an ID column, so each gets a name of its own
// here. onPlayersLoaded reads baseballPlayerID, never the plain ID.
constexpr const char* kSelectPlayers =
    " SELECT baseball_players.*,        character_attributes.*,        character_attributes.[ID] as "
    "characterAttributesID,        team_configuration_character_attribute_joins.teamConfigurationID,        "
    "baseball_players.ID as baseballPlayerID,        :1 as isCpuTeam  FROM baseball_players, character_attributes, "
    "team_configuration_character_attribute_joins   WHERE baseball_players.[ID] = "
    "team_configuration_character_attribute_joins.[baseballPlayerID]   AND "
    "team_configuration_character_attribute_joins.[teamConfigurationID] = :2   AND "
    "team_configuration_character_attribute_joins.[characterAttributesID] = character_attributes.[ID]  ORDER BY "
    "primaryPositionID, secondaryPositionID;";
constexpr const char* kSelectRotation =
    " SELECT * FROM lineup_team_configuration_pitcher_rotation_join WHERE teamConfigurationID = :1";
constexpr const char* kSelectLineup =
    "SELECT * FROM lineup_team_configuration_baseballplayer_join WHERE teamConfigurationID = :1";
// Reads no table: its answer only marks the point after the other reads, where onLoadComplete
// runs.
constexpr const char* kLoadBarrier = "SELECT 0";

// Game skills are this share of the ratings; mojo is taken as rated.
constexpr float kGameSkillScale = 0.6f;
// Turns a game skill back into its rating: 0.3 * 1.6666666 gives 0.5. It has to change together
// with kGameSkillScale.
constexpr float kInverseGameSkillScale = 1.6666666f;
// The first number is for pitches in the last game, the second for those in the game before it,
// which count half as much.
constexpr float kStarterFatiguePerPitch[2] = {0.012f, 0.006f};
constexpr float kOtherFatiguePerPitch[2] = {0.007f, 0.0035f};

// Marks a batting order without a player; being negative, it can't be mistaken for an index into
// the entries.
constexpr int32_t kNoEntry = -1;
// A player's chance to vary grows by his slots over this many.
constexpr float kVarianceSlots = 11.0f;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float& at(SkillSet& skills, Skill which) { return skills[uint32_t(which)]; }


float mean3(const SkillSet& skills, Skill a, Skill b, Skill c)
{
    return (skills[uint32_t(a)] + skills[uint32_t(b)] + skills[uint32_t(c)]) / 3.0f;
}

} // namespace

// Starts again from mGameSkills at each call, so effects don't pile up from one recompute to the
// next.
void SkillState::applyModifiers()
{
    mCurrentSkills = mGameSkills;
    // The effects are refreshed before the sum below is taken from the loadout.
    for (ModifierSlot& slot : mLoadout.slots())
        slot.mEffect.refresh();
    const EffectSet effects = sumLoadoutEffects(mLoadout);
    // Clamped per skill: 0.9 with an effect of 0.3 ends at 1, and the rest of the effect is lost.
    for (uint32_t i = 0; i < kSkillCount; ++i)
        mCurrentSkills[i] = clamp01(mCurrentSkills[i] + effects[i]);
}

// Adds the random part and the share of the full rating to the skills that applyModifiers left, so
// it must run after it. The counter starts from the player's seed at each call, and so the draws
// don't wander from one recompute to the next.
void SkillState::applyVariation()
{
    uint32_t counter = mVarianceSeed;
    // A player without slots never varies: 0 / 11 is never above a draw.
    const float slotShare = float(mLoadout.slots().size()) / kVarianceSlots;
    // Comes to 1 - 0.2 * scale, and a lower threshold makes variation likelier. With two slots the
    // share is 2 / 11, about 0.18: at scale 0 a draw must be below 0.18, at scale 1 (threshold
    // 0.8) below about 0.23.
    const float threshold = 1.0f - mVarianceScale + 0.8f * mVarianceScale;
    // When variation is off, the test stops before the draw and the counter doesn't move.
    // Otherwise each test uses one counter value, and each change made uses another, so the order
    // of the draws is part of the result.
    const auto varies = [&] { return mVarianceEnabled && slotShare > counterFloat01(++counter) * threshold; };
    // Mojo can go either way, by up to 0.3 times the scale; a draw of 0.5 leaves it as it was.
    if (varies())
        at(mCurrentSkills, Skill::Mojo) += (counterFloat01(++counter) * 0.6f - 0.3f) * mVarianceScale;
    for (uint32_t i = 0; i < kSkillCount; ++i) {
        if (i == uint32_t(Skill::Mojo))
            continue;
        // Unlike mojo, the factor in brackets runs from 0.1 to 1.6 and is never negative.
        if (varies())
            mCurrentSkills[i] += mVarianceScale * kStoredEffectScale * (counterFloat01(++counter) * 1.5f + 0.1f);
        const float game = mGameSkills[i];
        // Game skills are scaled-down ratings, and this gives back part of the difference. A
        // rating of 0.5 is a game skill of 0.3, so a reach of 0 adds nothing, 0.5 adds 0.1 and 1
        // adds the full 0.2.
        mCurrentSkills[i] += (game * kInverseGameSkillScale - game) * mRatingReach;
    }
    for (float& skill : mCurrentSkills)
        skill = clamp01(skill);
}

// Rebuilds the skills from the ground up for one situation. `misplacement` is the result of
// positionFit, where 0 costs nothing, and `pressure` has an effect only above 0.5.
void SkillState::recomputeSkills(int32_t position, uint32_t misplacement, float pressure)
{
    applyModifiers();
    applyVariation();
    // Taken before misplacement, pressure and fatigue, so the base skills tell a player's strength
    // apart from the moment's situation. onLoadComplete sorts by them.
    mBaseSkills = mCurrentSkills;

    // A reference into mCurrentSkills, so the changes to mojo below are kept in the player's
    // skills as well as used for the shift.
    float& mojo = at(mCurrentSkills, Skill::Mojo);
    const bool pitching = position == kPitcherPosition;
    // A fielder two steps out of place loses 0.2 mojo and 0.4 fielding; a pitcher two steps out
    // loses 0.4 mojo and no fielding.
    if (misplacement == 1 || misplacement == 2) {
        const float steps = float(misplacement);
        mojo -= (pitching ? 0.2f : 0.1f) * steps;
        if (!pitching)
            at(mCurrentSkills, Skill::Fielding) -= 0.2f * steps;
    }
    mojo = clamp01(mMojoBonus + mojo);
    const float pressure01 = clamp01((pressure - 0.5f) * 2.0f);
    // Mojo of 0.5 is the balance point where pressure changes nothing. At full pressure mojo 0.75
    // adds 0.3 - 0.1 = 0.2 to each other skill, and mojo 0.25 takes 0.2 away.
    const float shift = pressure01 * (mojo * 0.4f - (1.0f - mojo) * 0.4f);
    for (uint32_t i = 0; i < kSkillCount; ++i) {
        if (i != uint32_t(Skill::Mojo))
            mCurrentSkills[i] += shift;
    }
    if (pitching) {
        // The cube keeps light fatigue cheap: 0.5 gives 0.125, which costs 15% of velocity, 12.5%
        // of junk and 13.75% of accuracy. Near full fatigue the factors 1.2 and 1.1 push velocity
        // and accuracy below zero, which the clamp at the end brings back to 0.
        const float t = mFatigue * mFatigue * mFatigue;
        at(mCurrentSkills, Skill::Velocity) -= 1.2f * t * at(mCurrentSkills, Skill::Velocity);
        at(mCurrentSkills, Skill::Junk) -= t * at(mCurrentSkills, Skill::Junk);
        at(mCurrentSkills, Skill::Accuracy) -= 1.1f * t * at(mCurrentSkills, Skill::Accuracy);
    }
    for (float& skill : mCurrentSkills)
        skill = clamp01(skill);
}

std::string shortPlayerName(const LineupEntry& entry)
{
    std::string name;
    // front() must not be called on an empty string, hence the test.
    if (!entry.mFirstName.empty())
        name += entry.mFirstName.front();
    return name + ". " + entry.mLastName;
}

// Tells how far a player is from his role: 0 fits, 1 is one step off, 2 is two. For a pitcher the
// secondary position holds his role and `position` is not looked at; `starting` only matters to
// pitchers.
uint32_t positionFit(const LineupEntry& entry, int32_t position, bool starting)
{
    if (entry.mPrimaryPositionID == kPitcherPosition) {
        // A starter out of the rotation, a reliever or closer starting; a pitcher without a role fits.
        const int32_t role = entry.mSecondaryPositionID;
        // Role 1 is the starter, who is one step off when he comes in as a substitute.
        if (role == 1)
            return starting ? 0 : 1;
        return (role == 2 || role == 3) && starting ? 2 : 0;
    }
    if (position != kPitcherPosition && position != entry.mPrimaryPositionID)
        return position == entry.mSecondaryPositionID ? 1 : 2;
    return 0;
}

Lineup::Lineup() : mEntries(kRosterSize)
{
    for (uint32_t i = 0; i < kRosterSize; ++i)
        mEntries[i].mRosterIndex = i;
    mBattingTable.fill(kNoEntry);
}

// Must come before the load: the queries use both IDs, and onPlayersLoaded stamps the side ID on
// each entry, which findPlayer then compares.
void Lineup::setConfiguration(uint32_t userIndex, int32_t configurationID, int32_t builtInConfigurationID)
{
    mUserIndex = userIndex;
    mConfigurationID = configurationID;
    mBuiltInConfigurationID = builtInConfigurationID;
    mSideID = builtInConfigurationID;
}

Game::DbQuery Lineup::positionsQuery() { return Game::DbQuery(kSelectPositions); }

// The players come from mConfigurationID for either kind of team, while the rotation and line-up
// of a computer team come from its built-in configuration.
Game::DbQuery Lineup::playersQuery(bool isCpuTeam) const
{
    return Game::DbQuery(kSelectPlayers, isCpuTeam, mConfigurationID);
}

Game::DbQuery Lineup::rotationQuery(bool isCpuTeam) const
{
    return Game::DbQuery(kSelectRotation, isCpuTeam ? mBuiltInConfigurationID : mConfigurationID);
}

Game::DbQuery Lineup::lineupQuery(bool isCpuTeam) const
{
    return Game::DbQuery(kSelectLineup, isCpuTeam ? mBuiltInConfigurationID : mConfigurationID);
}

Game::DbQuery Lineup::loadoutsQuery(bool isCpuTeam) const
{
    return PlayerModifierLoadout::rosterQuery(mConfigurationID, isCpuTeam ? mBuiltInConfigurationID : mConfigurationID);
}

// Matches loadouts to the entries by player ID, so the players must be loaded first. A failure
// doesn't stop the loop: the other players still get theirs.
void Lineup::onLoadoutsLoaded(const Game::DbQueryResult& result)
{
    mLoadoutResult = Plinth::PE_OK;
    for (LineupEntry& entry : mEntries)
        keepFirstFailure(mLoadoutResult,
                         entry.mSkills.mLoadout.onRosterLoaded(result, entry.mPlayerID, ModifierSystem::instance()));
}

Game::DbQuery Lineup::barrierQuery() { return Game::DbQuery(kLoadBarrier); }

// Keeps what later answers need: onPlayersLoaded reads the context, and onLineupLoaded picks the
// day's starter by the rotation index.
void Lineup::beginLoad(uint32_t rotationIndex, const OpponentContext& context)
{
    mRotationIndex = rotationIndex;
    mContext = context;
    mCurrentBattingSlot = 1;
}

void Lineup::onPositionsLoaded(const Game::DbQueryResult& result)
{
    mPositionAbbreviations.fill(std::string());
    const int32_t idColumn = result.getColumnIndex("ID");
    const int32_t abbreviationColumn = result.getColumnIndex("abbreviatedName");
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t id = result.getValueAt(row, idColumn).getInt64();
        // ID 0 is refused so that slot 0 stays empty; getPositionAbbreviation falls back to it.
        if (id > 0 && id < int64_t(kPositionCount))
            mPositionAbbreviations[size_t(id)] = result.getValueAt(row, abbreviationColumn).getText();
    }
}

void Lineup::onPlayersLoaded(const Game::DbQueryResult& result)
{
    const int32_t playerColumn = result.getColumnIndex("baseballPlayerID");
    const int32_t primaryColumn = result.getColumnIndex("primaryPositionID");
    const int32_t secondaryColumn = result.getColumnIndex("secondaryPositionID");
    const int32_t firstNameColumn = result.getColumnIndex("firstName");
    const int32_t lastNameColumn = result.getColumnIndex("lastName");
    const int32_t jerseyColumn = result.getColumnIndex("playerJerseyNumber");
    const int32_t batsColumn = result.getColumnIndex("batsID");
    const int32_t throwsColumn = result.getColumnIndex("throwsID");
    // Replaces all entries, so any pointer to an old one is dead from here on. The batting table
    // still holds old indices until onLoadComplete.
    mEntries.assign(result.getRowCount(), LineupEntry());
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        LineupEntry& entry = mEntries[row];
        const auto integer = [&](int32_t column) { return int32_t(result.getValueAt(row, column).getInt64()); };
        entry.mRosterIndex = row;
        entry.mSideID = mSideID;
        entry.mPlayerID = integer(playerColumn);
        entry.mPrimaryPositionID = integer(primaryColumn);
        entry.mSecondaryPositionID = integer(secondaryColumn);
        entry.mFirstName = result.getValueAt(row, firstNameColumn).getText();
        entry.mLastName = result.getValueAt(row, lastNameColumn).getText();
        entry.mJerseyNumber = integer(jerseyColumn);
        // Stored from 1, kept from 0: a stored 1 becomes 0.
        entry.mBats = integer(batsColumn) - 1;
        entry.mThrows = integer(throwsColumn) - 1;

        const SkillSet ratings = readRatings(result, row, entry.isPitcher()).toSkills();
        SkillState& skills = entry.mSkills;
        // A rating of 0.5 becomes a game skill of 0.3, but a mojo of 0.5 stays 0.5.
        for (uint32_t i = 0; i < kSkillCount; ++i)
            skills.mGameSkills[i] = i == uint32_t(Skill::Mojo) ? ratings[i] : kGameSkillScale * ratings[i];
        skills.mBaseSkills = skills.mGameSkills;
        skills.mCurrentSkills = skills.mGameSkills;
        skills.mRatingReach = mContext.mDifficulty;
        skills.mVarianceScale = mContext.mOpponentLevel01;
        skills.mVarianceEnabled = mContext.mIsComputer;
        // Seeding by player ID ties the draws to the player, whatever row he was loaded from.
        skills.mVarianceSeed = uint32_t(entry.mPlayerID);
    }
}

// Needs the loaded players, since an ID that findPlayer doesn't know is dropped and its slot stays
// 0.
void Lineup::onRotationLoaded(const Game::DbQueryResult& result)
{
    mRotation.fill(0);
    const int32_t indexColumn = result.getColumnIndex("rotationIndex");
    const int32_t playerColumn = result.getColumnIndex("baseballPlayerID");
    for (uint32_t row = 0; row < std::min(result.getRowCount(), kRotationSize); ++row) {
        const int64_t index = result.getValueAt(row, indexColumn).getInt64();
        const int32_t playerID = int32_t(result.getValueAt(row, playerColumn).getInt64());
        if (index >= 0 && index < int64_t(kRotationSize) && findPlayer(playerID))
            mRotation[size_t(index)] = playerID;
    }
}

void Lineup::onLineupLoaded(const Game::DbQueryResult& result)
{
    // Everyone goes back to the bench first, with position and order 0, so that players the stored
    // line-up doesn't name keep nothing from before.
    for (LineupEntry& entry : mEntries) {
        entry.mInLineup = false;
        entry.mPosition = 0;
        entry.mBattingOrder = 0;
        entry.mGameState = GameState::Bench;
    }
    const int32_t positionColumn = result.getColumnIndex("baseballPlayerPositionID");
    const int32_t playerColumn = result.getColumnIndex("baseballPlayerID");
    const int32_t orderColumn = result.getColumnIndex("battingOrder");
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int32_t position = int32_t(result.getValueAt(row, positionColumn).getInt64());
        // The pitcher's spot goes to the day's starter, whoever the stored line-up names there.
        const int32_t playerID = position == kPitcherPosition
                                     ? mRotation[mRotationIndex % kRotationSize]
                                     : int32_t(result.getValueAt(row, playerColumn).getInt64());
        LineupEntry* entry = findPlayer(playerID);
        if (!entry)
            continue;
        entry->mPosition = position;
        entry->mBattingOrder = int32_t(result.getValueAt(row, orderColumn).getInt64());
        entry->mInLineup = true;
        entry->mGameState = GameState::Starting;
    }
}

void Lineup::recomputeSkills()
{
    for (LineupEntry& entry : mEntries) {
        // Benched and removed players have no place to be wrong in, so they count as fitting.
        const bool playing = entry.mGameState == GameState::Starting || entry.mGameState == GameState::Substitute;
        const uint32_t misplacement =
            playing ? positionFit(entry, entry.mPosition, entry.mGameState == GameState::Starting) : 0;
        // Pressure 0 means no shift at all, so these are the skills of a calm moment.
        entry.mSkills.recomputeSkills(entry.mPosition, misplacement, 0.0f);
    }
}

// The order is fixed: the sort needs fresh base skills, and the roster indices and batting table
// need the sorted places.
void Lineup::onLoadComplete()
{
    recomputeSkills();
    // Stable, and equal strengths compare equal: the load order breaks ties.
    std::stable_sort(mEntries.begin(), mEntries.end(), [](const LineupEntry& a, const LineupEntry& b) {
        const SkillSet& x = a.mSkills.mBaseSkills;
        const SkillSet& y = b.mSkills.mBaseSkills;
        // The strongest batter comes first. Skills of 0.6, 0.3 and 0.3 average 0.4 and go ahead of
        // an average of 0.35. Pitchers are ranked by the same three skills.
        return mean3(x, Skill::Power, Skill::Contact, Skill::Speed) > mean3(y, Skill::Power, Skill::Contact, Skill::Speed);
    });
    for (uint32_t i = 0; i < mEntries.size(); ++i)
        mEntries[i].mRosterIndex = i;
    rebuildBattingTable();
}

// Expects the rows grouped by game with the latest game first, as it only notices where the game
// ID changes. It sets the pitchers' fatigue, which reaches their current skills at the next
// recomputeSkills.
void Lineup::onPitchCountsLoaded(const Game::DbQueryResult& result)
{
    const int32_t gameColumn = result.getColumnIndex("gameResultID");
    const int32_t pitcherColumn = result.getColumnIndex("pitcherID");
    const int32_t countColumn = result.getColumnIndex("pitchCount");
    uint32_t gamesBack = 0;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        // The count goes up only when the game differs from the row before. For games 9, 9, 8, 7
        // the first two rows are the last game, the third is the one before, and the fourth ends
        // the loop. This comes before the player lookup, so rows of unknown pitchers still mark a
        // change of game.
        if (row > 0 && result.getValueAt(row, gameColumn).getInt64() != result.getValueAt(row - 1, gameColumn).getInt64() &&
            ++gamesBack == 2)
            break;
        LineupEntry* pitcher = findPlayer(int32_t(result.getValueAt(row, pitcherColumn).getInt64()));
        if (!pitcher)
            continue;
        const uint32_t pitches = uint32_t(std::max<int64_t>(0, result.getValueAt(row, countColumn).getInt64()));
        (gamesBack == 0 ? pitcher->mPitchesLastGame : pitcher->mPitchesGameBefore) = pitches;
    }
    for (LineupEntry& entry : mEntries) {
        if (entry.mPrimaryPositionID != kPitcherPosition)
            continue;
        const float* perPitch = entry.mSecondaryPositionID == 1 ? kStarterFatiguePerPitch : kOtherFatiguePerPitch;
        // A starter with 60 pitches in the last game and 40 in the one before gets 0.72 + 0.24 =
        // 0.96. Another pitcher with 20 and 20 gets 0.14 + 0.07 = 0.21.
        entry.mSkills.mFatigue = clamp01(perPitch[0] * float(entry.mPitchesLastGame) +
                                         perPitch[1] * float(entry.mPitchesGameBefore));
    }
}

// The order of the steps is a rule: rotation, line-up and loadouts look up loaded players, and the
// line-up also needs the rotation.
Game::DbQuery Lineup::loadQuery(uint32_t step, bool isCpuTeam) const
{
    switch (step) {
    case 0:
        return positionsQuery();
    case 1:
        return playersQuery(isCpuTeam);
    case 2:
        return rotationQuery(isCpuTeam);
    case 3:
        return lineupQuery(isCpuTeam);
    case 4:
        return loadoutsQuery(isCpuTeam);
    default:
        return barrierQuery();
    }
}

void Lineup::onLoadAnswer(uint32_t step, const Game::DbQueryResult& result)
{
    // The place in this table is the step number of loadQuery, so the two must be changed
    // together.
    static constexpr void (Lineup::*kHandlers[kLoadReads])(const Game::DbQueryResult&) = {
        &Lineup::onPositionsLoaded, &Lineup::onPlayersLoaded, &Lineup::onRotationLoaded, &Lineup::onLineupLoaded,
        &Lineup::onLoadoutsLoaded};
    if (step < kLoadReads)
        (this->*kHandlers[step])(result);
    else
        onLoadComplete();
}

// The returned code is that of the steps alone; trouble with single loadouts is kept in
// mLoadoutResult.
Plinth::PResult Lineup::load(Game::DbConnection& connection, uint32_t rotationIndex, const OpponentContext& context,
                             bool isCpuTeam)
{
    beginLoad(rotationIndex, context);
    return runSteps(
        connection, kLoadSteps, [&](uint32_t step) { return loadQuery(step, isCpuTeam); },
        [this](uint32_t step, const Game::DbQueryResult& result) { onLoadAnswer(step, result); });
}

// Returns a script of several statements and runs nothing itself. The transaction binds the
// deletes to the inserts, so stored rows don't vanish without their replacements. The rows go
// under mConfigurationID, and without includeRotation the stored rotation stays as it is.
Plinth::PString Lineup::save(bool includeRotation) const
{
    Plinth::PStringBuilder text;
    Plinth::PString statement;
    text.append(" BEGIN TRANSACTION;");
    text.append(Plinth::PString::format(statement,
                                        " DELETE FROM lineup_team_configuration_baseballplayer_join WHERE "
                                        "teamConfigurationID = %d;",
                                        mConfigurationID)
                    .getText());
    if (includeRotation)
        text.append(Plinth::PString::format(statement,
                                            " DELETE FROM lineup_team_configuration_pitcher_rotation_join WHERE "
                                            "teamConfigurationID = %d;",
                                            mConfigurationID)
                        .getText());
    // A batting order without its player repeats the previous one's.
    const LineupEntry* previous = nullptr;
    for (int32_t order = 1; order <= 9; ++order) {
        const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                        [order](const LineupEntry& entry) { return entry.mBattingOrder == order; });
        const LineupEntry* entry = found != mEntries.end() ? &*found : previous;
        // Orders before the first one found have nothing to repeat and are left out.
        if (!entry)
            continue;
        text.append(Plinth::PString::format(statement,
                                            " INSERT INTO lineup_team_configuration_baseballplayer_join "
                                            "(baseballPlayerPositionID, baseballPlayerID, teamConfigurationID, "
                                            "battingOrder) VALUES (%d, %d, %d, %d);",
                                            entry->mPosition, entry->mPlayerID, mConfigurationID, entry->mBattingOrder)
                        .getText());
        previous = entry;
    }
    if (includeRotation) {
        // Slots still at 0 are written too; onRotationLoaded drops IDs it can't find among the
        // players.
        for (uint32_t index = 0; index < kRotationSize; ++index)
            text.append(Plinth::PString::format(statement,
                                                " INSERT INTO lineup_team_configuration_pitcher_rotation_join "
                                                "(teamConfigurationID, baseballPlayerID, rotationIndex) VALUES (%d, "
                                                "%d, %d);",
                                                mConfigurationID, mRotation[index], int32_t(index))
                            .getText());
    }
    text.append(" COMMIT TRANSACTION;");
    Plinth::PString script;
    script.set(text.getText());
    return script;
}

// An entry matches on its ID and side, or on the ID alone if it is marked any-team. The pointer is
// into mEntries: a new load ends it, and after a sort it may point to another player.
LineupEntry* Lineup::findPlayer(int32_t playerID)
{
    const auto found = std::find_if(mEntries.begin(), mEntries.end(), [&](const LineupEntry& entry) {
        return entry.mPlayerID == playerID && (entry.mSideID == mSideID || entry.mAnyTeam);
    });
    return found == mEntries.end() ? nullptr : &*found;
}

// The first match wins. Players loaded outside the line-up have position 0, so asking for 0 finds
// one of those.
LineupEntry* Lineup::findAtPosition(int32_t position)
{
    const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                    [position](const LineupEntry& entry) { return entry.mPosition == position; });
    return found == mEntries.end() ? nullptr : &*found;
}

LineupEntry* Lineup::currentBatter()
{
    const auto found = std::find_if(mEntries.begin(), mEntries.end(), [this](const LineupEntry& entry) {
        return entry.mBattingOrder == int32_t(mCurrentBattingSlot);
    });
    return found == mEntries.end() ? nullptr : &*found;
}

// Must run after each sort and each change of a batting order. Order 0 means not batting and is
// passed over; if two entries share an order, the later one takes the place.
void Lineup::rebuildBattingTable()
{
    mBattingTable.fill(kNoEntry);
    for (uint32_t i = 0; i < mEntries.size(); ++i) {
        const int32_t order = mEntries[i].mBattingOrder;
        if (order >= 1 && order <= int32_t(kBattingOrderSize))
            mBattingTable[size_t(order - 1)] = int32_t(i);
    }
}

LineupEntry* Lineup::battingTableEntry(int32_t battingOrder)
{
    if (battingOrder < 1 || battingOrder > int32_t(kBattingOrderSize))
        return nullptr;
    const int32_t index = mBattingTable[size_t(battingOrder - 1)];
    // The size test covers a table built for a longer list of entries than the present one.
    return index == kNoEntry || size_t(index) >= mEntries.size() ? nullptr : &mEntries[size_t(index)];
}

// Puts a benched player in the place of one who is playing. All checks come before the first
// change, so a refused call leaves the line-up untouched.
bool Lineup::substitute(uint32_t incomingIndex, uint32_t outgoingIndex, bool asSubstitute)
{
    if (incomingIndex == outgoingIndex || incomingIndex >= mEntries.size() || outgoingIndex >= mEntries.size())
        return false;
    LineupEntry& incoming = mEntries[incomingIndex];
    LineupEntry& outgoing = mEntries[outgoingIndex];
    if (incoming.mGameState != GameState::Bench ||
        (outgoing.mGameState != GameState::Starting && outgoing.mGameState != GameState::Substitute))
        return false;
    // A swap and not a copy: the outgoing player takes the bench player's values, usually zeros,
    // so no two entries claim the same place.
    std::swap(incoming.mPosition, outgoing.mPosition);
    std::swap(incoming.mBattingOrder, outgoing.mBattingOrder);
    rebuildBattingTable();
    // A substitution is final: Removed is not Bench, so the outgoing player can't come in again.
    // Without the flag he returns to the bench and may be used later.
    if (asSubstitute) {
        incoming.mGameState = GameState::Substitute;
        outgoing.mGameState = GameState::Removed;
        return true;
    }
    incoming.mGameState = GameState::Starting;
    outgoing.mGameState = GameState::Bench;
    const auto isStarter = [](const LineupEntry& entry) {
        return entry.mPrimaryPositionID == kPitcherPosition && entry.mSecondaryPositionID == 1;
    };
    const int32_t in = indexInRotation(incoming);
    const int32_t out = indexInRotation(outgoing);
    // When two starters of the rotation trade places, their days trade too: in 11, 12, 13,
    // bringing in 13 for 11 gives 13, 12, 11. A pitcher who isn't in the rotation leaves it
    // unchanged.
    if (isStarter(incoming) && isStarter(outgoing) && in >= 0 && out >= 0)
        std::swap(mRotation[size_t(in)], mRotation[size_t(out)]);
    return true;
}

int32_t Lineup::indexInRotation(const LineupEntry& entry) const
{
    const auto found = std::find(mRotation.begin(), mRotation.end(), entry.mPlayerID);
    return found == mRotation.end() ? -1 : int32_t(found - mRotation.begin());
}

// Runs from 1 to 9 and starts over, matching the batting orders that currentBatter compares with.
void Lineup::advanceBattingSlot() { mCurrentBattingSlot = mCurrentBattingSlot >= 9 ? 1 : mCurrentBattingSlot + 1; }

// An ID out of range gives the empty text of slot 0, so the reference returned is valid for any
// input.
const std::string& Lineup::getPositionAbbreviation(uint32_t positionID) const
{
    return mPositionAbbreviations[positionID < kPositionCount ? positionID : 0];
}

// Drops what the batch held and gives it an identity for each player. Batting records and player
// keys follow the order of the entries, but pitching records exist for pitchers only, so an index
// into one array doesn't fit the other.
void Lineup::initStatistics(CumulativeStatistics& batch, bool anyTeam) const
{
    batch = CumulativeStatistics();
    batch.mTeamID = mSideID;
    batch.mAnyTeam = anyTeam;
    for (const LineupEntry& entry : mEntries) {
        const PlayerStatisticsIdentity identity{entry.mSideID, entry.mPlayerID, anyTeam};
        batch.mBatting.emplace_back().mIdentity = identity;
        batch.mPlayers.push_back(identity);
        if (entry.mPrimaryPositionID == kPitcherPosition)
            batch.mPitching.emplace_back().mIdentity = identity;
    }
}

} // namespace Vornak::dov
