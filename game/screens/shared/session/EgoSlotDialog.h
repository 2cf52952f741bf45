#pragma once
// The base of the two dialogs that let one player set the egos of a player slot before play goes
// on: between the accept and cancel prompts an ego control shows the slot (its four disciplines,
// editable by the slot's user), the ego mode prompt (X) switches it between one ego for all and
// one per discipline, and a warning box tells when the slot's egos would keep a season played at
// the top trophy's ego from winning it. The slot belongs to a side's assignment record, which the
// dialog holds from its show until it has closed; the control writes into the slot as the player
// goes, so an accept needs no copy. Left and right step the highlighted discipline; up and down
// while the control shows one ego note a change of it, which the next switch to four carries over.
#include <cstdint>
#include <string>

#include "game/menus/dialogs/DialogOverlay.h"
#include "game/screens/shared/session/EgoControl.h"
#include "game/screens/shared/session/EgoModeButton.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class EgoSlotDialog : public DialogOverlay {
public:
    PLINTH_REFLECTED_CLASS(EgoSlotDialog);

    // A season played at this ego or more may still win its top trophy.
    static constexpr uint32_t kTrophyEgo = 80;
    static constexpr const char* kWarningLabel = "WarningLabel";

    // What a concrete dialog names: its layout with the stories and prompts the base sets up, the
    // windows of its content, and whether its warning shows (a slot whose smallest ego is `ego` in
    // a season played at `seasonEgo`) with what text.
    struct Description {
        const char* mLayout;
        const char* mOpenStory;
        const char* mCancelStory;
        const char* mAcceptStory;
        const char* mAcceptWindow;
        const char* mCancelWindow;
        const char* mEgoControl;
        const char* mEgoModeButton;
        const char* mWarningBox;
        bool (*mWarning)(uint32_t seasonEgo, uint32_t ego, std::string& text);
    };

    explicit EgoSlotDialog(const Description& description) : mDescription(description) {}

    // The base's set-up with the description's stories and prompts, then the ego mode prompt.
    void initialise() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    // An adjustment under way stops, so that the slot keeps what the player saw.
    void onAccept(const ButtonEvent* event) override;
    void onCancel(const ButtonEvent* event) override;
    // The control lets go of the slot and the record goes.
    void onClosed() override;
    Gui::Layout* getDialogLayout() override;

    // The warning with the season's and the slot's smallest ego while the description's rule
    // holds, hidden otherwise.
    void refreshWarning(const Input::DeviceEvent* event);

    // Null while no show holds one.
    UserSlot* editedSlot() const { return mEgoControl.mSlot; }
    const EgoControl& getEgoControl() const { return mEgoControl; }
    const EgoModeRecord& getEgoModes() const { return mEgoModeButton.mModes; }

protected:
    // The start of a show, before the dialog opens: the record is held and the ego modes start
    // from the egos of its first slot.
    void hold(MatchTeamRef record);
    // After the dialog opened: the control is built on its window, editable on the dialog's
    // input, the warning box hidden, and the control shows the record's slot of that index. With
    // `warn`, every "NAVUD" event of the owner refreshes the warning; the owner's "NAVALTERNATE1"
    // pushes the X prompt; the navigation is bound for the owner in that mode, and the dialog's
    // input waits for the open story.
    void present(Input::InputOwner* owner, uint32_t slotIndex, bool warn, InputOwnerMode mode);

    MatchTeamRef mRecord;
    uint32_t mSeasonEgo = 0;

private:
    const Description& mDescription;
    EgoControl mEgoControl;
    EgoModeButton mEgoModeButton;
    Gui::Window* mWarningBox = nullptr;
};

} // namespace Vornak::dov
