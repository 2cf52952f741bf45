#pragma once
// The batter who steps up, over the new-batter cinematic (kind 2), on the entity
// "NewBatterOverlay" and the layout "NewBatterOverlay": his panel on the side he bats from (left
// for the batter-side flag, else right), and Play Ball, which skips the cinematic (its button,
// "NAVPROC" of the players it is bound to, or a click on the overlay). A human batter also gets
// Substitute: after the play's first 0.25 s it asks the line-up for a change at the next play's
// start and skips.
#include "base/ConnectionManager.h"
#include "game/hud/overlays/BatterPanel.h"
#include "game/hud/overlays/CinematicOverlay.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/portraits/MugShotPair.h"

namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

class NewBatterOverlay : public CinematicOverlay {
public:
    PLINTH_REFLECTED_CLASS(NewBatterOverlay);

    static constexpr const char* kEntityName = "NewBatterOverlay";
    static constexpr const char* kLayoutName = "NewBatterOverlay";
    static constexpr const char* kLeftPanel = "NewBatterOverlay/BatterL";
    static constexpr const char* kRightPanel = "NewBatterOverlay/BatterR";
    static constexpr const char* kPlayBallWindow = "NewBatterOverlay/BottomBar/ButtonPlayBall";
    static constexpr const char* kSubstituteWindow = "NewBatterOverlay/BottomBar/ButtonSubstitute";
    static constexpr const char* kSubstituteAction = "SUBSTITUTION_BATTING";
    static constexpr int32_t kCinematicKind = 2;
    // A substitution asked for earlier in the play is a press meant for the play before.
    static constexpr float kSubstituteAfter_s = 0.25f;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InGameUI.ags#NewBatterOverlayLayouts",
        .mInput = true,
        .mHideOnPause = true,
    };

    NewBatterOverlay() : CinematicOverlay(kCinematicKind) {}

    void initialise() override;
    // The connections go and the portraits get both sides back.
    void release() override;
    // The batter's panel filled with his mug shot, the layout shown and Play Ball (and Substitute)
    // bound.
    void activate() override;
    void deactivate() override;

    void substitute(const ButtonEvent* event);

    // The panel the batter is shown on.
    BatterPanel& shownPanel() { return mShownLeft ? mLeft : mRight; }
    bool isSubstituteShown() const;

    BatterPanel mLeft;
    BatterPanel mRight;

private:
    void bindButtons();

    Gui::Layout* mLayout = nullptr;
    bool mShownLeft = false;
    ButtonControl mPlayBall;
    ButtonControl mSubstitute;
    MugShotPair mMugShots;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
