#pragma once
// Callers reach a dialog through its entity, named after the dialog's class (`kEntityName`): the
// logic of that entity's simulation component, when it is of the dialog's class, hears the show.
#include <utility>

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/framework/ScreenMoves.h"

namespace Vornak::dov {

// Null, reported ("Unable to find screen %s\n"), when the entity, its simulation component or a
// Dialog logic is missing.
template <class Dialog>
Dialog* findNamedDialog()
{
    Dialog* dialog = Application::findLogicByEntityName<Dialog>(Dialog::kEntityName);
    if (!dialog)
        reportMissingScreen(Dialog::kEntityName);
    return dialog;
}

// The dialog's show with the caller's arguments; PE_NOT_FOUND (reported, nothing shown) when the
// dialog is missing.
template <class Dialog, class... Arguments>
Plinth::PResult showNamedDialog(Arguments&&... arguments)
{
    Dialog* dialog = findNamedDialog<Dialog>();
    if (!dialog)
        return Plinth::PE_NOT_FOUND;
    dialog->show(std::forward<Arguments>(arguments)...);
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
