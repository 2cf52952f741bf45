#pragma once
// The one place where CEGUI's exceptions stop: the layer's loads and calls into CEGUI run through
// it, so none reaches engine code. CEGUI has already logged the exception through the redirector.
#include <string>
#include <utility>

#include <CEGUI/Exceptions.h>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {

// PE_NOT_FOUND for a file or image that is not there, PE_CORRUPT_DATA for anything else.
Plinth::PResult resultOfCeguiException(const CEGUI::Exception& exception);

// CEGUI reads the numbers of its files as the "C" locale writes them, and before each file it parses
// it logs an error unless the whole locale is "C". Wine sets the process's locale from the
// environment (all but the numeric category), so a call that parses runs under "C", and the
// locale it found is put back afterwards.
class ScopedClassicLocale {
public:
    ScopedClassicLocale();
    ~ScopedClassicLocale();
    ScopedClassicLocale(const ScopedClassicLocale&) = delete;
    ScopedClassicLocale& operator=(const ScopedClassicLocale&) = delete;

private:
    std::string mSaved;
};

template <class Call>
Plinth::PResult guardCegui(Call&& call)
{
    const ScopedClassicLocale classic;
    try {
        std::forward<Call>(call)();
        return Plinth::PE_OK;
    } catch (const CEGUI::Exception& exception) {
        return resultOfCeguiException(exception);
    }
}

} // namespace Vornak::Gui
