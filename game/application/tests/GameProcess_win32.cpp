/*
 * Runs the game as a child process and gives tests what they need to drive it: its captured
 * output, its window, simulated input, and copies of its files. GameProcess forwards to Impl,
 * which owns the process handles, the report file and the desktop handle, and which polls through
 * one loop, waitUntil, for windows, report texts and callers' conditions. Closing and input need
 * the GameWindow that a successful waitForWindow has filled. The build's host paths go through
 * windowsPath before a Windows call uses them.
 */
#include "game/application/tests/GameProcess.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace Harvo::Testing {

namespace {

// Must equal the class name the game registers; otherwise matchGameWindow skips the window and
// waitForWindow goes on until the game ends or its time is up.
constexpr char kClassName[] = "PlinthFrameworkClass";

// Wine maps drive Z: to the host's root by default, so "/opt/game" becomes "Z:\opt\game". The path
// must be absolute: "game" would become "Z:game", which is relative to the drive's current folder.
std::string windowsPath(std::string hostPath)
{
    for (char& c : hostPath) {
        if (c == '/')
            c = '\\';
    }
    return "Z:" + hostPath;
}

// Travels through the enumeration's LPARAM: the process to look for goes in, its window comes out,
// and found stays null without a match.
struct WindowSearch {
    DWORD processId;
    HWND found;
};

// The desktop that gives a game a screen of that size ("WIDTHxHEIGHT"): Wine shows a desktop it is
// told the size of as a window of its own, whose area is the screen of every program on it.
std::string screenDesktop(const std::string& screen)
{
    // The size is part of the name, so each size has its own registry value: "1280x720" gives
    // "HarvoScreen1280x720".
    const std::string name = "HarvoScreen" + screen;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
        // The length includes the terminating null, as REG_SZ data requires.
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(screen.c_str()),
                       DWORD(screen.size() + 1));
        RegCloseKey(key);
    }
    return name;
}

// Process and class must both match, since another game could have the same class and this one
// could own windows of other classes. TRUE moves on to the next window, FALSE stops at the first
// match.
BOOL CALLBACK matchGameWindow(HWND window, LPARAM data)
{
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (owner != search.processId || std::string(className) != kClassName)
        return TRUE;
    search.found = window;
    return FALSE;
}

// This process's environment with the entries laid over it ("NAME" as NAME=1), as a block for a
// new process; this process's own environment stays as it is.
std::string environmentBlock(const std::vector<std::string>& entries)
{
    std::vector<std::string> variables;
    char* own = GetEnvironmentStringsA();
    // The block is a row of null-terminated strings ended by an empty one; each step skips a
    // string and its null.
    for (const char* variable = own; *variable; variable += strlen(variable) + 1)
        variables.emplace_back(variable);
    FreeEnvironmentStringsA(own);
    for (const std::string& entry : entries) {
        const std::string assignment = entry.find('=') == std::string::npos ? entry + "=1" : entry;
        // Keeps the "=", so that replacing "TEMP=" leaves "TEMPDIR=" alone.
        const std::string name = assignment.substr(0, assignment.find('=') + 1);
        // Windows ignores case in variable names, so "Temp=a" gives way to "TEMP=b". Entries added
        // earlier are erased too: the last one of a name wins.
        std::erase_if(variables, [&](const std::string& variable) {
            return variable.size() >= name.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, variable.c_str(), int(name.size()), name.c_str(), int(name.size())) == CSTR_EQUAL;
        });
        variables.push_back(assignment);
    }
    std::string block;
    for (const std::string& variable : variables)
        block += variable + '\0';
    return block + '\0';
}

} // namespace

// A failed start is not thrown but kept in m_started, which the destructor also goes by.
class GameProcess::Impl {
public:
    Impl(const std::string& arguments, const std::vector<std::string>& environment, const std::string& program,
         const std::string& screen)
    {
        // In this session's own temporary folder: process ids are counted per Wine session, so a
        // name made from one meets the same name in a session running beside this one.
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        m_reportPath = std::string(temp) + "harvo_game_tests." + std::to_string(GetCurrentProcessId()) + ".txt";
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        // Read sharing lets report() open the file while the game still writes to it.
        // CREATE_ALWAYS empties a file left under the same name.
        HANDLE report = CreateFileA(m_reportPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // Standard output goes to the same handle, so report() returns it along with the error
        // text.
        startup.hStdInput = startup.hStdOutput = startup.hStdError = report;
        if (!screen.empty()) {
            m_desktopName = screenDesktop(screen);
            startup.lpDesktop = m_desktopName.data();
        }
        std::vector<std::string> entries = environment;
        // Added last, so it replaces a value the caller gave for this variable.
        entries.push_back("HARVO_ANSWER_MESSAGE_BOXES");
        std::string block = environmentBlock(entries);
        const std::string path = program.empty() ? windowsPath(HARVO_GAME_PROGRAM) : program;
        // With no application name passed, CreateProcessA takes the program from the first token
        // here; the quotes keep a path with spaces in one piece.
        std::string commandLine = "\"" + path + "\" " + arguments;
        const std::string folder = windowsPath(HARVO_RUNTIME_FOLDER);
        m_started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, block.data(),
                                   folder.c_str(), &startup, &m_process) != FALSE;
        // A started game holds its own inherited copy, so closing this one does not cut off its
        // output.
        CloseHandle(report);
    }

    ~Impl()
    {
        if (m_started) {
            // A wait of 0 only asks whether the game has ended. TerminateProcess returns before
            // the process is gone, so the second wait is needed: the game's open report handle
            // does not share deletion and would make DeleteFileA below fail.
            if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0) {
                TerminateProcess(m_process.hProcess, 99);
                WaitForSingleObject(m_process.hProcess, INFINITE);
            }
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
        }
        if (m_desktop)
            CloseDesktop(m_desktop);
        DeleteFileA(m_reportPath.c_str());
    }

    bool started() const { return m_started; }

    // The exit code, or STILL_ACTIVE when the game did not end in time.
    DWORD waitForExit() const
    {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(m_process.hProcess, kPatience_ms) == WAIT_OBJECT_0)
            GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

    // The game's window once it exists; null when the game ended or took too long.
    HWND waitForWindow() const
    {
        // The condition stores each search's result here, so waitUntil's own result can be
        // dropped: after a timeout or the game's end this is still null.
        HWND window = nullptr;
        waitUntil([&] { return (window = findWindow()) != nullptr; });
        return window;
    }

    // True once the condition holds; false when the game ended first or took too long.
    template <class Condition>
    bool waitUntil(Condition condition, DWORD patience_ms = kPatience_ms) const
    {
        // Unsigned subtraction stays right when the tick count wraps: from 4294967290 to 10 is 16
        // ms. The condition is tried about every 20 ms, the length of the process wait below, and
        // once more after the game has ended, as it may have come true just before the exit.
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < patience_ms) {
            if (condition())
                return true;
            // Watching the process, not the clock: the wait ends early when the game ends.
            if (WaitForSingleObject(m_process.hProcess, 20) == WAIT_OBJECT_0)
                return condition();
        }
        return false;
    }

    HWND findWindow() const
    {
        WindowSearch search = {m_process.dwProcessId, nullptr};
        // The game makes its desktop as it starts.
        if (!m_desktopName.empty() && !m_desktop)
            m_desktop = OpenDesktopA(m_desktopName.c_str(), 0, FALSE, DESKTOP_ENUMERATE | DESKTOP_READOBJECTS);
        // EnumWindows sees only the calling thread's desktop, so a game with its own screen is
        // searched for through m_desktop. While that cannot be opened yet, found stays null and
        // the caller's loop asks again.
        if (m_desktopName.empty())
            EnumWindows(matchGameWindow, reinterpret_cast<LPARAM>(&search));
        else if (m_desktop)
            EnumDesktopWindows(m_desktop, matchGameWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Reads from the start of the file on each call, so the result is everything written so far,
    // not just the new part. A file that cannot be opened gives an empty string.
    std::string report() const
    {
        std::string text;
        HANDLE file = CreateFileA(m_reportPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return text;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
            text.append(buffer, read);
        CloseHandle(file);
        return text;
    }

private:
    bool m_started = false;
    // Its handles are valid only when m_started is true.
    PROCESS_INFORMATION m_process = {};
    std::string m_reportPath;
    std::string m_desktopName;
    // Mutable because the const findWindow opens it at the first success and keeps it for later
    // searches; the destructor closes it.
    mutable HDESK m_desktop = nullptr;
};


GameProcess::GameProcess(const std::string& arguments, const std::vector<std::string>& environment,
                         const std::string& program, const std::string& screen)
    : m_impl(new Impl(arguments, environment, program, screen))
{
}

GameProcess::~GameProcess() { delete m_impl; }

bool GameProcess::started() const { return m_impl->started(); }

int64_t GameProcess::waitForExit() const
{
    const DWORD code = m_impl->waitForExit();
    // A DWORD widens without a sign: 0xC0000005 arrives as 3221225477, while kStillRunning is
    // negative.
    return code == STILL_ACTIVE ? kStillRunning : int64_t(code);
}

// Fills a snapshot that does not follow later moves or resizes; on failure the caller's struct is
// left untouched.
bool GameProcess::waitForWindow(GameWindow& window) const
{
    const HWND handle = m_impl->waitForWindow();
    if (!handle)
        return false;
    char title[64] = {};
    GetWindowTextA(handle, title, sizeof title);
    window.title = title;
    RECT client = {};
    GetClientRect(handle, &client);
    window.clientWidth = client.right - client.left;
    window.clientHeight = client.bottom - client.top;
    RECT frame = {};
    GetWindowRect(handle, &frame);
    window.left = frame.left;
    window.top = frame.top;
    window.width = frame.right - frame.left;
    window.height = frame.bottom - frame.top;
    // Its own style: a window on a desktop of its own is not this process's to walk up to.
    const LONG_PTR style = GetWindowLongPtrA(handle, GWL_STYLE);
    window.shown = (style & WS_VISIBLE) && !(style & WS_MINIMIZE);
    window.handle = handle;
    return true;
}

// Posts the message and returns at once; waitForExit then tells when the game has ended.
void GameProcess::close(const GameWindow& window) const
{
    PostMessageA(static_cast<HWND>(window.handle), WM_CLOSE, 0, 0);
}

std::string GameProcess::report() const { return m_impl->report(); }

// Searches the whole report at each poll, so text written before the call counts too.
bool GameProcess::waitForReport(const std::string& text, uint32_t patience_ms) const
{
    return m_impl->waitUntil([&] { return m_impl->report().find(text) != std::string::npos; }, patience_ms);
}

bool GameProcess::waitFor(const std::function<bool()>& condition, uint32_t patience_ms) const
{
    return m_impl->waitUntil(condition, patience_ms);
}

void GameProcess::activate(const GameWindow& window) const { SetForegroundWindow(static_cast<HWND>(window.handle)); }

// Sends one event per call: a full key press takes a call with down true, then one with false.
void GameProcess::sendKey(const GameWindow& window, uint8_t virtualKey, bool down) const
{
    activate(window);
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = WORD(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

void GameProcess::sendMouseButton(const GameWindow& window, MouseButton button, bool down) const
{
    // Down and up flags by button, as the mouse reports them.
    constexpr DWORD kFlags[][2] = {{MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN},
                                   {MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_RIGHTDOWN},
                                   {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_MIDDLEDOWN}};
    activate(window);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // The rows follow MouseButton's order: Right with down true picks kFlags[1][1],
    // MOUSEEVENTF_RIGHTDOWN.
    input.mi.dwFlags = kFlags[size_t(button)][down ? 1 : 0];
    SendInput(1, &input, sizeof input);
}

void GameProcess::sendMouseMove(const GameWindow& window, int32_t dx, int32_t dy) const
{
    activate(window);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    // Without MOUSEEVENTF_ABSOLUTE, dx and dy count from the current position.
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
}

void closeWindowNow(void* window) { SendMessageA(static_cast<HWND>(window), WM_CLOSE, 0, 0); }

std::string localAppDataFolder()
{
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path) == S_OK) {
        // One UTF-16 unit takes at most three bytes in UTF-8, hence the factor.
        char text[MAX_PATH * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, path, -1, text, sizeof text, nullptr, nullptr);
        folder = std::string(text) + "\\";
    }
    CoTaskMemFree(path);
    return folder;
}

std::string gameAppDataFolder() { return localAppDataFolder() + "Vornak\\Brindlecast\\"; }

void createFolders(const std::string& folder) { SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr); }

bool copyGameTo(const std::string& folder)
{
    // The folder must exist and end in a backslash, as the name is appended directly. FALSE lets
    // the copy overwrite an earlier one.
    return CopyFileA(windowsPath(HARVO_GAME_PROGRAM).c_str(), (folder + "Harvo.exe.so").c_str(), FALSE) != FALSE;
}

namespace {

// Both paths come without a trailing backslash. A source that cannot be listed gives false, and
// the first failed copy ends the whole recursion.
bool copyFolderTree(const std::string& from, const std::string& to)
{
    createFolders(to);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((from + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool copied = true;
    do {
        const std::string name = entry.cFileName;
        // Following these two entries would recurse without end. The continue jumps to the loop's
        // condition, so FindNextFileA still advances.
        if (name == "." || name == "..")
            continue;
        copied = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                     ? copyFolderTree(from + "\\" + name, to + "\\" + name)
                     : CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE) != FALSE;
    } while (copied && FindNextFileA(search, &entry));
    FindClose(search);
    return copied;
}

} // namespace

bool copyRuntimeTreeTo(const std::string& folder)
{
    // The game is copied first, and the media only if that worked. With "C:\t\" as the folder, the
    // media land in "C:\t\harvo\media".
    return copyGameTo(folder) &&
           copyFolderTree(windowsPath(HARVO_RUNTIME_FOLDER) + "\\harvo\\media", folder + "harvo\\media");
}

void getScreenSize(int32_t& width, int32_t& height)
{
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

} // namespace Harvo::Testing
