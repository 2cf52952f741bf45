#pragma once
// The base of the modal dialogs that ask one local user (the dialog's owner) for a decision on top
// of whatever screen shows. Each lives on an entity of its own for the whole level and is reused:
// a caller's show opens it (the dialog's entity on, the caller's input suspended until the dialog
// has closed, the caller's handler connected to the outcome), the open story plays while the
// dialog ignores its buttons, and then the accept prompt (A, "NAVPROC") or the cancel prompt (B,
// "NAVBACK") answers. The outcome goes to the caller at the press, while the closing story plays:
// the accepting user, never null (the owner when the press names nobody), or null for a cancel,
// which the owner's leaving also causes.
#include <memory>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/framework/NavigateableMenu.h"
#include "game/menus/widgets/ButtonControl.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Game {
class InputComponent;
}

namespace Vornak::dov {

class DialogOverlay : public NavigateableMenu {
public:
    PLINTH_REFLECTED_CLASS(DialogOverlay);

    enum class Phase : uint32_t {
        Idle = 0,
        Opening = 1,
        Open = 2,
        Closing = 3,
    };

    // The local-user notifications, then the outcome source; each concrete dialog runs setUp next.
    void initialise() override;
    // The outcome source goes.
    void release() override;
    // The owner's leaving while the dialog is opening or open cancels it with no button event.
    void onLocalUserRemoved(Input::InputOwner* user) override;

    // After the outcome went out; the cancel's event is null when the owner left.
    virtual void onAccept(const ButtonEvent* event) = 0;
    virtual void onCancel(const ButtonEvent* event) = 0;
    // The closing story has ended and the dialog's entity is off.
    virtual void onClosed() = 0;
    // The layout the stories play on and the prompts live in.
    virtual Gui::Layout* getDialogLayout() = 0;

    // Once, from the concrete initialise: the story names (kept, not copied) and the prompts on
    // their windows of the dialog layout; the cancel prompt may ignore its action while a typing
    // key is held.
    void setUp(const char* openStory, const char* cancelStory, const char* acceptStory, const char* cancelButtonWindow,
               const char* acceptButtonWindow, bool cancelIgnoresHeldKeys);

    // The first step of every show: the dialog opens for the owner, the caller entity's input
    // (when it has an input component) is suspended, and `handler` on `caller` is connected to the
    // outcome; the connection is returned for the show to keep or release. The show finishes with
    // holdInputUntilOpened.
    template <class Caller>
    Event::ConnectionHandle open(void (Caller::*handler)(Input::InputOwner*), Caller* caller, Input::InputOwner* owner,
                                 const Plinth::PEntity* callerEntity)
    {
        openFor(owner, callerEntity);
        return mResultSource ? mResultSource->connect(handler, caller) : Event::ConnectionHandle();
    }

    // The prompts' handlers; only while the dialog is opening or open (a pointer click reaches the
    // prompts before the open story has ended).
    void accept(const ButtonEvent* event);
    void cancel(const ButtonEvent* event);

    Phase getPhase() const { return mPhase; }
    Input::InputOwner* getOwningUser() const { return mOwningUser; }
    ButtonControl& getAcceptButton() { return mAcceptButton; }
    ButtonControl& getCancelButton() { return mCancelButton; }

protected:
    // The last step of every show: the dialog's own input is suspended until the open story ends.
    void holdInputUntilOpened();
    // Where a concrete dialog keeps the connections of its own buttons and controls.
    Event::ConnectionManager& getButtonConnections() { return mButtonConnections; }

private:
    void openFor(Input::InputOwner* owner, const Plinth::PEntity* callerEntity);
    // The closing story, then the outcome and the concrete reaction.
    void close(const char* story, Input::InputOwner* outcome);
    void onOpened();
    void finishClose();

    std::unique_ptr<Event::ImmediateSource<Input::InputOwner*>> mResultSource;
    Game::InputComponent* mCallerInput = nullptr;
    Event::ConnectionHandle mStoryConnection;
    Event::ConnectionManager mButtonConnections;
    ButtonControl mAcceptButton;
    ButtonControl mCancelButton;
    Input::InputOwner* mOwningUser = nullptr;
    const char* mOpenStory = "";
    const char* mCancelStory = "";
    const char* mAcceptStory = "";
    Phase mPhase = Phase::Idle;
};

} // namespace Vornak::dov
