/*
 * Ties a target's input and a set of connections to one open period, which a window event or a
 * direct dismiss call ends.
 */
#include "game/menus/framework/ScreenInputBinder.h"

#include <CEGUI/EventArgs.h>

#include "game/gui/CEGUIEventWrapper.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

void ScreenInputBinder::open(Game::InputComponent* targetInput, const Gui::Window* dismissWindow,
                             const CEGUI::String& dismissEvent)
{
    mTarget = targetInput;
    mDismissConnection = dismissWindow ? Gui::subscribeEvent(*dismissWindow, dismissEvent,
                                                             &ScreenInputBinder::onDismissEvent, this)
                                       : Event::ConnectionHandle();
    if (mTarget)
        mTarget->activateInput();
    mConnections.resumeAll(false);
    mOpen = true;
}

void ScreenInputBinder::onDismissEvent(const CEGUI::EventArgs* args)
{
    // An event that another handler has already marked handled does not dismiss, and once closed a
    // further event plays no second sound.
    if ((args && args->handled != 0) || !mOpen)
        return;
    playInterfaceSound(kDismissSound);
    dismiss();
}

void ScreenInputBinder::dismiss()
{
    // Letting go of the window event first means no further dismiss event arrives.
    mDismissConnection.reset();
    if (mTarget)
        mTarget->deactivateInput();
    mConnections.suspendAll();
    mOpen = false;
}

} // namespace Vornak::dov
