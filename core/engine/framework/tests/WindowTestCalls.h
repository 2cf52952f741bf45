#pragma once
// The window messages the window tests send, by what they mean, and the message-queue questions they
// ask (implemented by the Windows file).
#include <cstdint>
#include <string>

namespace Plinth::Testing {

enum class WindowMessage {
    Close,
    Minimise,
    // Restored to the given client size.
    Restore,
    Activate,
    Deactivate,
    AltEnter,
    KeyMenu,
    DeviceArrival,
    // Another device event.
    DeviceRemoval,
    // The host message, with the argument as the host's window.
    Host,
};

intptr_t sendWindowMessage(void* window, WindowMessage message, uint32_t width = 0, uint32_t height = 0);
void postWindowMessage(void* window, WindowMessage message);
void postQuitMessage();
// Whether the quit message is queued (it stays queued).
bool isQuitMessageQueued();
// Removes every queued message but paint, the quit message too, without handling any.
void discardMessages();

bool isWindow(void* window);
std::string getWindowTitle(void* window);
std::string getWindowClassName(void* window);
void getClientSize(void* window, int32_t& width, int32_t& height);
// Shows a minimised window at its former size again.
void restoreWindow(void* window);
void* getWindowUserData(void* window);
void destroyWindow(void* window);

} // namespace Plinth::Testing
