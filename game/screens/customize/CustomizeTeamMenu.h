#pragma once
// The customise-team screen, on the entity "CustomizeTeam", opened for one local user (its owner,
// whose input alone drives it). A team carousel lists every team with its user configurations and
// a last entry "new"; the buttons below create a configuration of the centre team (named in the
// text-entry dialog and cloned from the team's built-in one), customise the selected one on the
// team screen, delete it after a question, or show the unlockable modifiers. While the database
// clones or deletes, the screen's input is off; it is on again after every message and save.
#include <cstdint>
#include <span>

#include "application/OSKResult.h"
#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/screens/shared/TeamConfigurationDbInteraction.h"
#include "game/screens/shared/TeamSelectionControl.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Game {
class DbQueryResult;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class CustomizeTeamMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(CustomizeTeamMenu);

    static constexpr const char* kEntityName = "CustomizeTeam";
    static constexpr const char* kLayoutName = "CustomizeTeam";
    static constexpr const char* kCarouselWindow = "CustomizeTeam/Background/TeamSelection";
    static constexpr const char* kPlayerBar = "CustomizeTeam/Background/TOP_BAR/PlayerBar";
    static constexpr const char* kExperienceBar = "CustomizeTeam/Background/TOP_BAR/PlayerXPControl";
    static constexpr const char* kCustomizeButton = "CustomizeTeam/Background/LowerBox_Container/ButtonCustomize";
    static constexpr const char* kBackButton = "CustomizeTeam/Background/LowerBox_Container/ButtonBack";
    static constexpr const char* kUnlockablesButton = "CustomizeTeam/Background/LowerBox_Container/ButtionUnlockables";
    static constexpr const char* kDeleteButton = "CustomizeTeam/Background/LowerBox_Container/ButtonDelete";
    static constexpr const char* kTeamConfigButton = "CustomizeTeam/Background/LowerBox_Container/ButtonTeamConfig";
    static constexpr const char* kEmptyBarColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";
    static constexpr const char* kCreateLabel = "create";
    static constexpr const char* kCustomizeLabel = "customize";
    static constexpr const char16_t* kNamePrompt = u"Enter the team configuration's name (up to 16 characters):";
    static constexpr const char* kDeleteQuestion =
        "Are you sure you wish to delete this team configuration? All customization for it will be lost!";
    static constexpr uint32_t kCentreTeam = 3;
    static constexpr uint32_t kNameLength = 16;
    static constexpr int32_t kRefusedSound = 4;

    class ChooseTeamToCustomizeState final : public State {
    public:
        static constexpr int32_t kStateID = 3;

        ChooseTeamToCustomizeState() : State(kUseBackground | kSlidingFence) {}
        const char* getName() const override { return "ChooseTeamToCustomizeState"; }
        const char* getLayoutName() const override { return kLayoutName; }
        // The layout with its enter story, then the buttons for the centre's configuration.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The carousel's waiting scrolls go with the layout.
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;

        // Delete and the Customise label follow the centre's configuration: a custom one can be
        // deleted and is customised, the "new" entry creates.
        void refreshButtons();

        ButtonControl mCustomize;
        ButtonControl mBack;
        ButtonControl mUnlockables;
        ButtonControl mDelete;
        ButtonControl mTeamConfig;
        TeamSelectionControl mCarousel;
    };

    CustomizeTeamMenu();

    // The background, the player bar left empty, the one state current.
    void initialise() override;
    void release() override;
    void deactivate() override;
    // Left and right scroll the carousel, the alternate stick's left and right step the centre
    // team's configuration; the buttons follow every move.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    // Without a return screen, back is the way to the title.
    Plinth::PResult runOwnBackSteps(bool& closeNow) override;

    // What the opener does before the screen comes in: the owner's bindings and prompts, the top
    // bar, and the team listing, which the wait condition waits for. PE_INVALID_ARGUMENT without
    // an owner; PE_NOT_FOUND without the entity's database component, the save or the layout.
    Plinth::PResult setUp(Input::InputOwner* owner, Plinth::PEntity* returnEntity, ActivationCondition*& condition);

    void onTeamsListed(const TeamConfigurationDbInteraction::Teams* teams);
    void onTeamKey(TeamKey key);
    void onTeamPickLeft(const Input::DeviceEvent* event);
    void onTeamPickRight(const Input::DeviceEvent* event);

    // The buttons' presses.
    void onCustomizePressed(const ButtonEvent* event);
    void onBackPressed(const ButtonEvent* event);
    void onUnlockablesPressed(const ButtonEvent* event);
    void onDeletePressed(const ButtonEvent* event);

    // The typed name checked against the centre team's configurations; a good one is cloned.
    void onNameEntered(Application::OSKResult result);
    void onCloneDone(const CloneResult* clone);
    void onDeleteAnswered(bool yes);
    void onDeleted(const Game::DbQueryResult* result);
    void onDeleteSaved(bool saved);
    // A message closed: the input came back with it.
    void onMessageClosed(bool) {}

    Input::InputOwner* getOwningUser() const { return mOwningUser; }
    // The teams the carousel lists, in its order, and the one at its centre (null before the listing).
    std::span<const TeamSelectionControl::Item> getListedTeams() const { return mState.mCarousel.mTeams; }
    const TeamSelectionControl::Item* getCentreTeam() const { return mState.mCarousel.centreItem(); }

private:
    ChooseTeamToCustomizeState mState;
    Game::SimDependencyActivationCondition mCondition;
    TeamConfigurationDbInteractionRef mTeamListing;
    // The typed name, UTF-16 as the text entry writes it.
    char16_t mNameBuffer[kNameLength + 1] = {};
    // What Customise or Delete read from the carousel's centre.
    int32_t mChosenTeamID = 0;
    TeamSelectionControl::Configuration mChosenConfiguration;

    // The team screen for the configuration, on the shared menu data.
    Plinth::PResult customizeConfiguration(uint32_t userIndex, int32_t configurationID, int32_t teamID);
    // The centre team and its selected configuration into the chosen ones; false without a centre.
    bool readCentre();
    void showMessage(const char* message);
    void setInputActive(bool active);
    void bindTeamPicks();

    Input::InputOwner* mOwningUser = nullptr;
    Event::ConnectionManager mConnections;
    Event::ConnectionHandle mTeamPickBindings[2];
    Event::ConnectionHandle mSaveConnection;
};

} // namespace Vornak::dov
