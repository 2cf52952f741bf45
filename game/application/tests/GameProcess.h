#pragma once
// The game executable run as a separate process in its runtime folder, with message boxes
// answered and its standard error kept in a file; ended when the object goes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Harvo::Testing {

constexpr int64_t kStillRunning = -0x100000000ll;
// How long a wait lasts unless told: long enough for a scripted run to its end on a loaded machine
// (two game runs beside a busy loop on two cores), which takes minutes; only a stuck game takes more.
constexpr uint32_t kPatience_ms = 600000;

struct GameWindow {
    void* handle = nullptr;
    std::string title;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    // The window's rectangle on its screen, and whether it shows (visible and not minimised).
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool shown = false;
};

class GameProcess {
public:
    // The environment entries are for the game only: "NAME" sets the variable to "1", "NAME=VALUE"
    // to the value. The program is a Windows path; empty: the built game. A screen (a desktop of
    // Wine's own, "WIDTHxHEIGHT") gives the game a screen of that size instead of the display's.
    explicit GameProcess(const std::string& arguments, const std::vector<std::string>& environment = {},
                         const std::string& program = {}, const std::string& screen = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const;
    // The exit code, or kStillRunning when the game did not end within kPatience_ms.
    int64_t waitForExit() const;
    // The game's window of the framework's class once it exists; false when the game ended first
    // or took too long.
    bool waitForWindow(GameWindow& window) const;
    void close(const GameWindow& window) const;
    // What the game wrote to its standard error so far.
    std::string report() const;
    // True once the game's standard error holds the text; false when the game ended first or took
    // too long (kPatience_ms, or `patience_ms`).
    bool waitForReport(const std::string& text, uint32_t patience_ms = kPatience_ms) const;
    // True once the condition holds; false when the game ended first or took too long.
    bool waitFor(const std::function<bool()>& condition, uint32_t patience_ms = kPatience_ms) const;
    // Brings the window to the front: a game whose window is not active waits for messages
    // instead of running frames.
    void activate(const GameWindow& window) const;
    // Brings the window to the front and sends it a key going down or up, as a keyboard would.
    void sendKey(const GameWindow& window, uint8_t virtualKey, bool down) const;
    enum class MouseButton { Left, Right, Middle };
    // Brings the window to the front and sends it a mouse button going down or up, as a mouse would.
    void sendMouseButton(const GameWindow& window, MouseButton button, bool down) const;
    // Brings the window to the front and moves the mouse by that many counts, as a mouse would.
    void sendMouseMove(const GameWindow& window, int32_t dx, int32_t dy) const;

private:
    class Impl;
    Impl* m_impl;
};

// Sends the close message to a window of this process and returns once it was handled.
void closeWindowNow(void* window);

// The Windows path of the per-user local application-data folder that the game sees, with a
// trailing backslash.
std::string localAppDataFolder();
// The game's own folder in it, with its settings, log and remote storage; a trailing backslash.
std::string gameAppDataFolder();
// Creates the folder with its missing parents.
void createFolders(const std::string& folder);
// A copy of the built game in the folder; false when it cannot be made.
bool copyGameTo(const std::string& folder);
// A copy of the built game and its runtime media tree in the folder, for a game.cfg naming the
// folder; false when it cannot be made.
bool copyRuntimeTreeTo(const std::string& folder);
// The primary screen's size in pixels.
void getScreenSize(int32_t& width, int32_t& height);

} // namespace Harvo::Testing
