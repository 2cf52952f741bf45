#pragma once
// The role panels P1 to P4 of a game with two or more local players: each tells its player what
// he controls this play (pitching, fielding, batting or baserunning) with his ego label, fades in
// one after another at a new at-bat, pulses its icon and fades out; a fielder or runner can call
// his panel back with the greeting action once it has been gone five seconds.
#include <array>
#include <cstdint>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/hud/panels/HudMemberContext.h"
#include "game/match/state/GameStateTeams.h"
#include "game/screens/shared/session/EgoControl.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

struct UserSlot;

class HudRolePanels {
public:
    static constexpr uint32_t kPanelCount = 4;
    static constexpr float kStagger_s = 0.75f;
    static constexpr float kFade_s = 0.25f;
    static constexpr float kPulseAfter_s = 0.3f;
    static constexpr float kPulse_s = 0.25f;
    static constexpr float kShown_s = 3.0f;
    static constexpr float kGreetingAfter_s = 5.0f;

    // The role (as the match's role slots name them) a player holds, and what his panel shows.
    struct Role {
        UserRole mRole;
        const char* mIcon;
        const char* mLabel;
        uint32_t mEgoIndex;
    };
    // Pitching, fielding, batting, baserunning: the order a player's roles are looked for in.
    static const std::array<Role, kUserRoleCount> kRoles;

    // The four panels under "InGameHUD/RolesContainer", each with its ego label; all hidden.
    explicit HudRolePanels(const HudMemberContext& context);
    // Its timers and bindings dropped.
    ~HudRolePanels();
    HudRolePanels(const HudRolePanels&) = delete;
    HudRolePanels& operator=(const HudRolePanels&) = delete;

    // Nothing with fewer than two local players in the match; otherwise each panel shows its
    // player's role, fading in at a new at-bat, and fielders and runners may greet.
    void onPlayStarted(const PlayStarted& event, bool newAtBat);
    void onBallPitched(const BallPitched& event);
    // The four hidden, their timers cancelled and their greetings unbound.
    void hide();

    struct Panel {
        void onGreeting(const Input::DeviceEvent* event);

        HudRolePanels* mOwner = nullptr;
        uint32_t mIndex = 0;
        EgoControl mEgo;
        Gui::Window* mPanel = nullptr;
        Gui::Window* mLabel = nullptr;
        Gui::Window* mIcon = nullptr;
        Event::ConnectionHandle mGreeting;
        float mElapsed_s = 0.0f;
        bool mGreets = false;
    };
    std::array<Panel, kPanelCount> mPanels;

private:
    void fadeIn(uint32_t index);
    void onFadeInDue(float elapsed_s, uint32_t index);
    void onPulseDue(float elapsed_s, uint32_t index);
    void onFadeOutDue(float elapsed_s, uint32_t index);
    void onFrame(float elapsed_s);
    void bindGreeting(Panel& panel, uint32_t controller);

    Game::SimulationComponent& mTimers;
    Game::InputComponent* mInput;
    Event::ConnectionManager mEgoConnections;
};

} // namespace Vornak::dov
