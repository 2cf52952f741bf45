/*
 * Hands the question to the confirmation dialog with onAnswered on this object as the listener,
 * which turns a yes into an exit request.
 */
#include "game/menus/dialogs/ExitGameQuestion.h"

#include "application/Application.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"

namespace Vornak::dov {

Plinth::PResult ExitGameQuestion::ask(Input::InputOwner* user, const Plinth::PEntity* callerEntity)
{
    return showNamedDialog<ConfirmationDialog>(kQuestion, &ExitGameQuestion::onAnswered, this, user, callerEntity);
}

void ExitGameQuestion::onAnswered(bool yes)
{
    // A no, or no application, leaves everything as it is.
    if (Application::Application* application = Application::getApplication(); yes && application)
        application->requestExit(true);
}

} // namespace Vornak::dov
