#pragma once
// The prompt that switches an ego control between one ego for all four disciplines and one ego per
// discipline. Each mode keeps the egos last set in it and gives them back to the slot when it
// returns, so switching twice changes nothing; a change of the single ego since the last switch
// carries over instead: every discipline then starts from that single value.
#include <array>

#include "base/ConnectionManager.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class InputComponent;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

class EgoControl;

struct EgoModeRecord {
    bool mCarryOver = false;
    // By split mode: 0 one ego for all, 1 one per discipline.
    std::array<Egos, 2> mValues{Egos{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo},
                                Egos{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo}};
};

class EgoModeButton {
public:
    static constexpr const char* kAction = "NAVALTERNATE1";

    // The X prompt on the layout's window, sounding on press, switching the control.
    void initialise(Gui::Layout& layout, const char* windowName, Event::ConnectionManager& connections,
                    EgoControl& control);
    // The modes start from a slot's egos: the single mode at their smallest, nothing carried over.
    void begin(const Egos& egos);
    // The single ego changed (the control not split): the next switch carries it over.
    void noteEgoChanged();
    // The owner's presses of kAction push the button (its glyph placed anew), replacing an earlier
    // binding.
    Plinth::PResult bindInput(Game::InputComponent& input, Input::InputOwner* owner);
    // Nothing without a control with a slot.
    void switchMode();
    void onPressed(const ButtonEvent* event);

    ButtonControl mButton;
    EgoModeRecord mModes;
    EgoControl* mControl = nullptr;
};

} // namespace Vornak::dov
