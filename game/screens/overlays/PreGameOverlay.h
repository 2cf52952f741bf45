#pragma once
// The two starting line-ups over the match's opening cinematic (kind 0), on the entity
// "PreGameOverlay" and the layout "PreGameOverlay": the home team's logo and batting order on one
// panel, the away team's on the other, and a Next button that skips the cinematic. It shows from
// the start of that cinematic to its end; Next, a click or "NAVPROC" (of the match's participants,
// or of anyone in a match only the computer plays) post the skip and turn its input off.
#include <array>
#include <string>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/menus/ButtonControl.h"
#include "game/menus/ScreenEntityBuilder.h"
#include "game/menus/UISimulationLogic.h"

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

    // The row texts of a side's batting order 1 to 9: the number, the name, the position ("PH" for
    // a batter in the pitcher's place who is no pitcher).
    static std::vector<std::array<std::string, 3>> battingOrderRows(Lineup& lineup);

private:
    void fillPanel(const char* panel, Lineup& lineup, int32_t teamID);
    void bindNext();

    Gui::Layout* mLayout = nullptr;
    ButtonControl mNextButton;
    Event::ConnectionManager mConnections;
    Event::ConnectionHandle mCinematicStarting;
    Event::ConnectionHandle mCinematicEnding;
};

} // namespace Vornak::dov
