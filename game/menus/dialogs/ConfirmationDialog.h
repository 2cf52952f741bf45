#pragma once
// The game's one yes/no question box and one-button notice box, on the entity named
// "ConfirmationDialog" (layout "ConfirmationDialog", stories "ConfirmationDialog_Open", "_Ok" and
// "_Cancel"). A caller shows it with a message and hears one answer, after the closing story has
// ended (so its handler may ask the next question at once): true for the accept prompt (A,
// "NAVPROC"), false for the cancel prompt (B, "NAVBACK"), the owner's leaving or the end of a timed
// question's countdown. A notice has only the accept prompt. The first press suspends both
// prompts; the dialog's own input waits for the open story, a pointer click does not.
#include <cstdint>
#include <memory>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "base/SingularConnectionManager.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/input/InputLayerStack.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/menus/widgets/ButtonControl.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Game {
class InputComponent;
}

namespace Vornak::dov {

class ConfirmationDialog : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(ConfirmationDialog);

    static constexpr const char* kEntityName = "ConfirmationDialog";
    static constexpr const char* kLayoutName = "ConfirmationDialog";
    static constexpr const char* kDialogBoxWindow = "ConfirmationDialog_Container/Content/DialogBox";
    static constexpr const char* kMessageWindow = "ConfirmationDialog_Container/Content/DialogBox/MessageLabel";
    static constexpr const char* kStringWidthHelperWindow = "ConfirmationDialog_Container/StringWidthHelper";
    static constexpr const char* kEnteredStringWindow = "ConfirmationDialog_Container/StringWidthHelper/EnteredString";
    static constexpr const char* kTimeoutWindow = "ConfirmationDialog_Container/Content/DialogBox/TimeoutLabel";
    static constexpr const char* kAcceptWindow = "ConfirmationDialog_Container/Content/LowerBox_Container/ButtonOkay";
    static constexpr const char* kCancelWindow = "ConfirmationDialog_Container/Content/LowerBox_Container/ButtonCancel";
    static constexpr const char* kQuestionColours = "tl:BB00cd43 tr:BB00cd43 bl:BB017828 br:BB017828";
    static constexpr const char* kNoticeColours = "tl:BBcd0000 tr:BBcd0000 bl:BB780401 br:BB780401";
    static constexpr float kCountdownPeriod_s = 1.0f;
    // Held from the question to its answer, so the dialog hears its owner over a menu's own layer;
    // it does nothing to the sound.
    static constexpr int32_t kInputLayerKind = 0;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#ConfirmationDialogLayouts",
        .mStories = "harvo/media/gui/animations/ConfirmationDialogAnimations.ags#ConfirmationDialog_anim_stories",
        .mInput = true,
    };

    // The answer source, the windows and both prompts.
    void initialise() override;
    // The callers' connections and the answer source go.
    void release() override;
    // The owner's leaving goes unheard and the countdown stops.
    void deactivate() override;

    // The question (a notice: the accept prompt alone, on red) to the owner; `handler` on `caller`
    // hears its one answer. The caller entity's input, when it has an input component, waits for
    // the answer. The message label takes the tiny font or the small one; a typed name may show
    // in the width probe, `enteredStringWidth` of the screen wide.
    template <class Caller>
    void show(const char* message, void (Caller::*handler)(bool), Caller* caller, Input::InputOwner* owner,
              const Plinth::PEntity* callerEntity, bool notice = false, bool tinyFont = false,
              bool showEnteredString = false, const char* enteredString = nullptr, float enteredStringWidth = 0.0f)
    {
        present(message, owner, callerEntity, notice, tinyFont, showEnteredString, enteredString, enteredStringWidth);
        if (mResultSource)
            mResultConnections.add(mResultSource->connect(handler, caller));
    }
    // A question that answers false by itself after `seconds` (the countdown label shows it);
    // PE_NOT_FOUND, reported, when the dialog is missing.
    template <class Caller>
    static Plinth::PResult showTimed(uint32_t seconds, const char* message, void (Caller::*handler)(bool),
                                     Caller* caller, Input::InputOwner* owner, const Plinth::PEntity* callerEntity)
    {
        ConfirmationDialog* dialog = findNamedDialog<ConfirmationDialog>();
        if (!dialog)
            return Plinth::PE_NOT_FOUND;
        dialog->show(message, handler, caller, owner, callerEntity);
        dialog->startCountdown(seconds);
        return Plinth::PE_OK;
    }

    // The prompts' handlers.
    void accept(const ButtonEvent* event);
    void cancel(const ButtonEvent* event);

    Input::InputOwner* getOwningUser() const { return mOwningUser; }
    uint32_t getSecondsLeft() const { return mSecondsLeft; }
    ButtonControl& getAcceptButton() { return mAcceptButton; }
    ButtonControl& getCancelButton() { return mCancelButton; }

private:
    void present(const char* message, Input::InputOwner* owner, const Plinth::PEntity* callerEntity, bool notice,
                 bool tinyFont, bool showEnteredString, const char* enteredString, float enteredStringWidth);
    void startCountdown(uint32_t seconds);
    void stopCountdown();
    void tick(float elapsed_s);
    void writeCountdown();
    // The prompts go quiet and the closing story plays; the answer waits for its end.
    void close(const char* story, bool accepted);
    void onOpened();
    void finishClose();
    void onLocalUserRemoved(Input::InputOwner* user);
    Gui::Layout* dialogLayout() const;

    std::unique_ptr<Event::ImmediateSource<bool>> mResultSource;
    Event::SingularConnectionManager mResultConnections;
    Gui::Window* mDialogBox = nullptr;
    Gui::Window* mMessageLabel = nullptr;
    Gui::Window* mStringWidthHelper = nullptr;
    Gui::Window* mEnteredString = nullptr;
    Gui::Window* mTimeoutLabel = nullptr;
    ButtonControl mAcceptButton;
    ButtonControl mCancelButton;
    Event::ConnectionManager mButtonConnections;
    Game::InputComponent* mCallerInput = nullptr;
    Event::ConnectionHandle mStoryConnection;
    Event::ConnectionHandle mOwnerRemovedConnection;
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;
    bool mAccepted = false;
    Input::InputOwner* mOwningUser = nullptr;
    uint32_t mSecondsLeft = 0;
};

} // namespace Vornak::dov
