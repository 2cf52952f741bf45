#pragma once
// The team a player is customising or managing, shared by the front end's team screens and the
// locker room that shows its players: the side object it belongs to, its own line-up, and how the
// screens reached it. The last holder to drop it destroys it. The game keeps one current record,
// which the screens hand on as they move the player between levels.
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "base/IntrusivePtr.h"
#include "game/season/advancement/StaffLoadSequence.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

class ActorXP;

class CustomizeTeamInfo {
public:
    // How the screens reached the team: the customisation of a local player's own configuration,
    // or the season's team screens, which hand the season's side back when the player leaves them.
    static constexpr uint32_t kModeConfiguration = 2;
    static constexpr uint32_t kModeSeason = 4;

    // A local player's configuration of a team: his user index and the configuration go to the
    // record's line-up with the team's identifier.
    CustomizeTeamInfo(MatchTeamRef team, uint32_t userIndex, int32_t configurationID, int32_t teamID);
    // The season's team: the record keeps a reference to the season's side while it lives, and its
    // line-up is the side's configuration.
    CustomizeTeamInfo(MatchTeamRef team, MatchTeamRef seasonSide);
    CustomizeTeamInfo(const CustomizeTeamInfo&) = delete;
    CustomizeTeamInfo& operator=(const CustomizeTeamInfo&) = delete;

    // Connects the listener's handler to the staff's ready event (the handle holds it), then
    // raises it at once when the staff is ready, else starts the staff loading sequence through
    // the component, on the game's save with the experience record of the "XPDb" logic.
    template <class Listener, class Declarer>
    [[nodiscard]] Event::ConnectionHandle requestStaff(Game::DbComponent& database,
                                                       void (Declarer::*handler)(CustomizeTeamInfo*),
                                                       Listener* listener);
    // The same for a caller that waits for nothing.
    void requestStaff(Game::DbComponent& database);
    Event::ImmediateSource<CustomizeTeamInfo*>& getStaffReadySource() { return mStaffReadySource; }
    // The local user's record of the "XPDb" logic; null while there is none.
    static const ActorXP* findExperienceRecord();
    // That record's level (1 without one) and seed (0 without one).
    static uint32_t experienceLevel();
    static uint32_t experienceSeed();
    // The hire screen opens on its first-time help while no staff was ever hired in the save, none
    // is hired here and the help was not dismissed (mStaffHelpSeen, set by its Got it).
    bool showsFirstTimeStaffHelp() const;

    MatchTeamRef mTeam;
    Lineup mLineup;
    // Empty unless the season's screens made the record.
    MatchTeamRef mSeasonSide;
    // The season the season's screens made the record in; the team screens return to its hub.
    int32_t mSeasonID = 0;
    // The player last chosen on the team screens' lists.
    PlayerKey mSelectedPlayer;
    uint32_t mMode = 0;
    int32_t mReferenceCount = 0;
    // The managed configuration's staff, ready once its loading sequence has run.
    StaffLoadSequence mStaff;
    bool mStaffHelpSeen = false;

private:
    void onStaffReady(StaffLoadSequence* staff);
    void onStaffSettled(const Game::DbQueryResult* result);

    Event::ImmediateSource<CustomizeTeamInfo*> mStaffReadySource;
    Event::ConnectionHandle mStaffReady;
    // Held while the sequence runs, since its answers come back to the record whoever lets go of
    // it, and let go by the answer of a barrier queued behind them: never inside a delivery of the
    // record's own sources, which would go with it.
    IntrusivePtr<CustomizeTeamInfo> mSelfWhileLoading;
    Game::DbComponent* mStaffDatabase = nullptr;
    const Game::DbDescriptor* mStaffSave = nullptr;
};

template <class Listener, class Declarer>
Event::ConnectionHandle CustomizeTeamInfo::requestStaff(Game::DbComponent& database,
                                                        void (Declarer::*handler)(CustomizeTeamInfo*),
                                                        Listener* listener)
{
    Event::ConnectionHandle connection = mStaffReadySource.connect(handler, listener);
    requestStaff(database);
    return connection;
}

using CustomizeTeamInfoRef = IntrusivePtr<CustomizeTeamInfo>;

// The game's current record; empty until a screen sets one (a level started on its own has none).
const CustomizeTeamInfoRef& getSharedMenuData();
void setSharedMenuData(CustomizeTeamInfoRef data);
// The current record's staff once its loading sequence has run, for the after-game save; null
// without a record or before.
StaffSystem* findLoadedSharedStaff();

} // namespace Vornak::dov
