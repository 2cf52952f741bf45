#pragma once
// In a test program a test fails when CEGUI reports a property that the window it is set on does
// not have: a layout the code writes to must have what the code sets. A test that sets one on
// purpose holds a MissingGuiPropertiesExpected while it does.
#include <gtest/gtest.h>

#include <cstdint>

#include <CEGUI/String.h>

#include "game/gui/LogRedirector.h"

namespace Vornak::Gui::Testing {

class MissingGuiPropertiesExpected {
public:
    MissingGuiPropertiesExpected() { ++sHeld; }
    ~MissingGuiPropertiesExpected() { --sHeld; }
    MissingGuiPropertiesExpected(const MissingGuiPropertiesExpected&) = delete;
    MissingGuiPropertiesExpected& operator=(const MissingGuiPropertiesExpected&) = delete;

    static void failUnlessHeld(const CEGUI::String& message)
    {
        if (sHeld == 0 && message.find("There is no Property named") != CEGUI::String::npos)
            ADD_FAILURE() << "CEGUI reported: " << message.c_str();
    }

private:
    static inline uint32_t sHeld = 0;
};

// Whichever redirector the program's first GUI made.
inline const bool g_strictGuiLog =
    (LogRedirector::setErrorWatcher(&MissingGuiPropertiesExpected::failUnlessHeld), true);

} // namespace Vornak::Gui::Testing
