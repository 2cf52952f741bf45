#pragma once
// CEGUI's logger: its errors go to the engine's error channel as "CEGUI Error: ...", everything
// else is dropped, and no log file is written.
#include <CEGUI/Logger.h>

namespace Vornak::Gui {

class LogRedirector : public CEGUI::Logger {
public:
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level = CEGUI::Standard) override;
    void setLogFilename(const CEGUI::String& filename, bool append = false) override;

    // Sees every error CEGUI logs, whichever redirector logs it: how a test program checks them.
    using ErrorWatcher = void (*)(const CEGUI::String& message);
    static void setErrorWatcher(ErrorWatcher watcher);

private:
    static inline ErrorWatcher sErrorWatcher = nullptr;
};

} // namespace Vornak::Gui
