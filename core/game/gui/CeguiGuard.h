#pragma once
// The one place where CEGUI's exceptions stop: the layer's loads and calls into CEGUI run through
// it, so none reaches engine code. CEGUI has already logged the exception through the redirector.
#include <utility>

#include <CEGUI/Exceptions.h>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {

// PE_NOT_FOUND for a file or image that is not there, PE_CORRUPT_DATA for anything else.
Plinth::PResult resultOfCeguiException(const CEGUI::Exception& exception);

template <class Call>
Plinth::PResult guardCegui(Call&& call)
{
    try {
        std::forward<Call>(call)();
        return Plinth::PE_OK;
    } catch (const CEGUI::Exception& exception) {
        return resultOfCeguiException(exception);
    }
}

} // namespace Vornak::Gui
