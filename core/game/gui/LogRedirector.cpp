/*
 * Filters CEGUI's log down to errors, reporting each to the engine first and then to the watcher,
 * if one is set.
 */
#include "game/gui/LogRedirector.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Gui {

void LogRedirector::logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level)
{
    if (level != CEGUI::Errors)
        return;
    Plinth::PError::report(Plinth::PChannel::Error, "CEGUI Error: %s \n", message.c_str());
    if (sErrorWatcher)
        sErrorWatcher(message);
}

void LogRedirector::setLogFilename(const CEGUI::String&, bool) {}

// One watcher serves all redirectors; null removes it.
void LogRedirector::setErrorWatcher(ErrorWatcher watcher)
{
    sErrorWatcher = watcher;
}

} // namespace Vornak::Gui
