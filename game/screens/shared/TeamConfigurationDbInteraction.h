#pragma once
// One local user's listing of the teams with their user configurations, for the team-selection
// screens: it runs the listing's queries one after another through the screen's database
// component and tells every listener the whole list once each team has its configurations (an
// empty list when a team's could not be read). Listings of one save run one at a time, since a
// listing may make a team's first configuration. It also clones a configuration under a new name
// and tells the clone's outcome. Held by counted references; the last one to go destroys it.
#include <cstdint>
#include <vector>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "base/IntrusivePtr.h"
#include "game/season/teams/TeamConfigurations.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class DbComponent;
class DbDescriptor;
class DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov {

class TeamConfigurationDbInteraction {
public:
    using Team = TeamConfigurationListing::Team;
    using Teams = std::vector<Team>;

    TeamConfigurationDbInteraction(Input::InputOwner* user, Game::DbComponent& database, const Game::DbDescriptor& save);
    TeamConfigurationDbInteraction(const TeamConfigurationDbInteraction&) = delete;
    TeamConfigurationDbInteraction& operator=(const TeamConfigurationDbInteraction&) = delete;

    // `handler` on `owner` hears the teams of every listing from now on.
    template <class Owner, class Declarer>
    void listen(void (Declarer::*handler)(const Teams*), Owner* owner)
    {
        mListeners.add(mTeamsReady.connect(handler, owner));
    }
    // A listing starts; the listeners hear its teams.
    void startListing();
    template <class Owner, class Declarer>
    void requestTeams(void (Declarer::*handler)(const Teams*), Owner* owner)
    {
        listen(handler, owner);
        startListing();
    }

    // Clones the configuration under the name in one transaction; the outcome comes to whoever
    // hears the clone-done source, once.
    void cloneConfiguration(int32_t sourceConfigurationID, const char* name);
    // The same, `handler` on `owner` hearing every clone's outcome from now on.
    template <class Owner, class Declarer>
    void cloneConfiguration(int32_t sourceConfigurationID, const char* name,
                            void (Declarer::*handler)(const CloneResult*), Owner* owner)
    {
        if (!mCloneListeners.isConnected(handler, owner))
            mCloneListeners.add(mCloneDone.connect(handler, owner));
        cloneConfiguration(sourceConfigurationID, name);
    }

    Input::InputOwner* getUser() const { return mUser; }
    // Clones the listing could not make, in listing order.
    const std::vector<CloneResult>& getCloneFailures() const { return mCloneFailures; }

    int32_t mReferenceCount = 0;

private:
    void issueNext();
    void onAnswer(const Game::DbQueryResult* result);
    void onCloneDone(const Game::DbQueryResult* result);

    Input::InputOwner* mUser;
    Game::DbComponent& mDatabase;
    const Game::DbDescriptor& mSave;
    TeamConfigurationListing mListing;
    std::vector<CloneResult> mCloneFailures;
    Event::ImmediateSource<const Teams*> mTeamsReady;
    Event::ConnectionManager mListeners;
    Event::ImmediateSource<const CloneResult*> mCloneDone;
    Event::ConnectionManager mCloneListeners;
};

using TeamConfigurationDbInteractionRef = IntrusivePtr<TeamConfigurationDbInteraction>;

} // namespace Vornak::dov
