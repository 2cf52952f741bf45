#pragma once
// A hidden window whose procedure hands every message to the GUI's hook before the default
// handling, as the application window's does, and messages posted to it.
#include <cstdint>

namespace Vornak::Gui::Testing {

// Null when it cannot be made.
void* createHookedWindow(uint32_t clientWidth, uint32_t clientHeight);
void destroyHookedWindow(void* window);
// Posts the message and dispatches everything the window's queue then holds; false when it cannot be
// posted.
bool postToWindow(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

} // namespace Vornak::Gui::Testing
