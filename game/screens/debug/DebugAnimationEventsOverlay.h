#pragma once
// A development overlay over a previewed player: a grid lists every animation of the player's set
// with its number, one row highlighted and moved by the sticks (wrapping at both ends), three
// prompt buttons below (play, stop, cycle layout) pressed by the pad's face buttons, the last one
// equipping or putting away the player's bat. Every step the listener hears from the active camera.
#include <cstdint>
#include <vector>

#include <CEGUI/Colour.h>

#include "base/ClusterObjectFactory.h"
#include "base/ConnectionManager.h"
#include "game/menus/framework/NavigateableMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/GridControl.h"

namespace Plinth::PAnimation {
class PAnimationSet;
}
namespace Vornak::Animation {
class BTAnimationNode;
}
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class BaseballPlayerBase;

class DebugAnimationEventsOverlay : public NavigateableMenu {
public:
    PLINTH_REFLECTED_CLASS(DebugAnimationEventsOverlay);

    static constexpr const char* kLayout = "DebugAnimationEvents";
    static constexpr const char* kGrid = "DebugAnimationEvents/AnimationsGrid";
    static constexpr const char* kArrowUp = "DebugAnimationEvents/AnimationsGrid/ArrowUp";
    static constexpr const char* kArrowDown = "DebugAnimationEvents/AnimationsGrid/ArrowDown";
    static constexpr const char* kProgressLabel = "DebugAnimationEvents/AnimationsGrid/AnimationProgressLabel";
    static constexpr const char* kPlayButton = "DebugAnimationEvents/BottomBar/ButtonPlayAnimation";
    static constexpr const char* kStopButton = "DebugAnimationEvents/BottomBar/ButtonStopAnimation";
    static constexpr const char* kCycleLayoutButton = "DebugAnimationEvents/BottomBar/ButtonCycleLayout";
    static inline const CEGUI::Colour kHighlight{1.0f, 0.97f, 0.0f, 0.7f};
    static inline const CEGUI::Colour kPlain{0.0f, 0.07f, 0.0f, 0.0f};

    // The navigation, the grid with its arrows, the three buttons and the progress label; the
    // preview made below the overlay's actor, its animations listed once he is there; the per-step
    // listener, and the front end's music stopped.
    void initialise() override;
    void release() override;
    // Up highlights the row above (from the first, the last), down the row below (from the last,
    // the first); every direction scrolls the highlighted row into view.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // The character whose animations the list shows; the list is filled from the set, the first row
    // highlighted and the face buttons bound to the three buttons.
    void showAnimationsOf(BaseballPlayerBase* character, const Plinth::PAnimation::PAnimationSet& set);
    // The bat into the character's right hand when he has not got it, else put away; the new state.
    bool toggleBat();

    uint32_t getSelectedRow() const { return mSelectedRow; }
    const std::vector<Animation::BTAnimationNode*>& getAnimationNodes() const { return mAnimationNodes; }
    BaseballPlayerBase* getCharacter() const { return mCharacter; }
    bool isBatEquipped() const { return mBatEquipped; }

private:
    void createPreview();
    void bindFaceButtons();
    void onCycleLayout(const ButtonEvent* event);
    void onStep(float timeStep_s);

    ButtonControl mPlay;
    ButtonControl mStop;
    ButtonControl mCycleLayout;
    GridControl mGrid;
    Event::ConnectionManager mConnections;
    Event::ConnectionManager mButtonConnections;
    Gui::Window* mProgressLabel = nullptr;
    uint32_t mSelectedRow = 0;
    ClusterObjectFactory mFactory;
    BaseballPlayerBase* mCharacter = nullptr;
    // One node per listed animation, in the set's order, made in the overlay's cluster.
    std::vector<Animation::BTAnimationNode*> mAnimationNodes;
    bool mBatEquipped = false;
};

} // namespace Vornak::dov
