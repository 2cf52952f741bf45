#pragma once
// The two starting line-ups over the match's opening cinematic (kind 0), on the entity
// "PreGameOverlay" and the layout "PreGameOverlay": the home team's logo and batting order on one
// panel, the away team's on the other, and a Next button that skips the cinematic. Each panel also
// names its team and, on a side local players play, shows the controller glyphs and the player's
// name. It shows from the start of that cinematic to its end; Next, a click or "NAVPROC" (of the
// match's participants, or of anyone in a match only the computer plays) post the skip and turn
// its input off.
#include <array>
#include <string>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "events/GameEvents.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/menus/widgets/ButtonControl.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class Lineup;

class PreGameOverlay : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(PreGameOverlay);

    static constexpr const char* kEntityName = "PreGameOverlay";
    static constexpr const char* kLayoutName = "PreGameOverlay";
    static constexpr const char* kNextWindow = "PreGameOverlay/BottomBar/ButtonNext";
    static constexpr const char* kHomePanel = "PreGameOverlay/HomeTeam";
    static constexpr const char* kAwayPanel = "PreGameOverlay/AwayTeam";
    // A panel's controller glyphs and labels and its team's name, "%s" the panel.
    static constexpr const char* kControllerIconFormat = "%s/ControllerIcon%u";
    static constexpr const char* kControllerLabelFormat = "%s/ControllerLabel%u";
    static constexpr const char* kSideLabelFormat = "%s/SideLabel";
    // The name shown for a side's controller that cannot be found.
    static constexpr const char* kDefaultControllerName = "Default";
    static constexpr float kSideLabelFade_s = 0.2f;
    static constexpr uint32_t kOpeningCinematic = 0;
    // The front-end backdrop the overlay asks for, and its blend.
    static constexpr uint32_t kBackdropTarget = 2;
    static constexpr float kBackdropBlend_s = 0.5f;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InMatchMenus.ags#PreGameOverlayLayouts",
        .mInput = true,
        .mHideOnPause = true,
    };

    // The overlay's backdrop asked for.
    void loadResources() override;
    // The panels, the Next button and its bindings, and the match's cinematics when it runs.
    void initialise() override;
    void release() override;
    // Both panels filled from the match set-up, then the layout shows.
    void activate() override;
    void deactivate() override;

    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    void skip(const ButtonEvent* event);

    // A side's panel (0 home, 1 away): with players in the match and on that side both glyphs show
    // and the second label names the side's first player, the first label empty; otherwise both
    // glyphs hide and both labels are empty. Then the change is told and the team's name fades in.
    void updateControllerIcons(uint32_t side);

    // Raised with the side after each update of its controller glyphs.
    Event::ImmediateSource<uint32_t>& controllerIconsChanged() { return mControllerIconsChanged; }

    // The row texts of a side's batting order 1 to 9: the number, the name, the position ("PH" for
    // a batter in the pitcher's place who is no pitcher).
    static std::vector<std::array<std::string, 3>> battingOrderRows(Lineup& lineup);

private:
    struct ControllerWindows {
        Gui::Window* mIcons[2] = {};
        Gui::Window* mLabels[2] = {};
        Gui::Window* mSideLabel = nullptr;
    };

    void fillPanel(const char* panel, Lineup& lineup, int32_t teamID);
    void bindNext();

    Event::ImmediateSource<uint32_t> mControllerIconsChanged;
    Gui::Layout* mLayout = nullptr;
    // Home, then away.
    ControllerWindows mControllers[2];
    ButtonControl mNextButton;
    Event::ConnectionManager mConnections;
    Event::ConnectionHandle mCinematicStarting;
    Event::ConnectionHandle mCinematicEnding;
};

} // namespace Vornak::dov
