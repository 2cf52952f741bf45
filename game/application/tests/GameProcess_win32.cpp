#include "game/application/tests/GameProcess.h"

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

namespace Harvo::Testing {

namespace {

constexpr char kClassName[] = "PlinthFrameworkClass";
// Long enough for a start on a loaded machine; the game is stuck past it.
constexpr DWORD kPatience_ms = 120000;

std::string windowsPath(std::string hostPath)
{
    for (char& c : hostPath) {
        if (c == '/')
            c = '\\';
    }
    return "Z:" + hostPath;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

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

} // namespace

class GameProcess::Impl {
public:
    Impl(const std::string& arguments, const std::vector<std::string>& environment, const std::string& program)
    {
        m_reportPath = windowsPath(HARVO_RUNTIME_FOLDER) + "\\harvo_game_tests." + std::to_string(GetCurrentProcessId()) +
                       ".txt";
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        HANDLE report = CreateFileA(m_reportPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = report;
        for (const std::string& variable : environment) {
            const size_t equals = variable.find('=');
            if (equals == std::string::npos)
                SetEnvironmentVariableA(variable.c_str(), "1");
            else
                SetEnvironmentVariableA(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str());
        }
        SetEnvironmentVariableA("HARVO_ANSWER_MESSAGE_BOXES", "1");
        const std::string path = program.empty() ? windowsPath(HARVO_GAME_PROGRAM) : program;
        std::string commandLine = "\"" + path + "\" " + arguments;
        const std::string folder = windowsPath(HARVO_RUNTIME_FOLDER);
        m_started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                   &startup, &m_process) != FALSE;
        for (const std::string& variable : environment)
            SetEnvironmentVariableA(variable.substr(0, variable.find('=')).c_str(), nullptr);
        SetEnvironmentVariableA("HARVO_ANSWER_MESSAGE_BOXES", nullptr);
        CloseHandle(report);
    }

    ~Impl()
    {
        if (m_started) {
            if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0) {
                TerminateProcess(m_process.hProcess, 99);
                WaitForSingleObject(m_process.hProcess, INFINITE);
            }
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
        }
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
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kPatience_ms) {
            if (HWND window = findWindow())
                return window;
            // Watching the process, not the clock: the wait ends early when the game ends.
            if (WaitForSingleObject(m_process.hProcess, 20) == WAIT_OBJECT_0)
                return findWindow();
        }
        return nullptr;
    }

    HWND findWindow() const
    {
        WindowSearch search = {m_process.dwProcessId, nullptr};
        EnumWindows(matchGameWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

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
    PROCESS_INFORMATION m_process = {};
    std::string m_reportPath;
};


GameProcess::GameProcess(const std::string& arguments, const std::vector<std::string>& environment,
                         const std::string& program)
    : m_impl(new Impl(arguments, environment, program))
{
}

GameProcess::~GameProcess() { delete m_impl; }

bool GameProcess::started() const { return m_impl->started(); }

int64_t GameProcess::waitForExit() const
{
    const DWORD code = m_impl->waitForExit();
    return code == STILL_ACTIVE ? kStillRunning : int64_t(code);
}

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
    window.handle = handle;
    return true;
}

void GameProcess::close(const GameWindow& window) const
{
    PostMessageA(static_cast<HWND>(window.handle), WM_CLOSE, 0, 0);
}

std::string GameProcess::report() const { return m_impl->report(); }

void closeWindowNow(void* window) { SendMessageA(static_cast<HWND>(window), WM_CLOSE, 0, 0); }

std::string localAppDataFolder()
{
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path) == S_OK) {
        char text[MAX_PATH * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, path, -1, text, sizeof text, nullptr, nullptr);
        folder = std::string(text) + "\\";
    }
    CoTaskMemFree(path);
    return folder;
}

void createFolders(const std::string& folder) { SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr); }

bool copyGameTo(const std::string& folder)
{
    return CopyFileA(windowsPath(HARVO_GAME_PROGRAM).c_str(), (folder + "Harvo.exe.so").c_str(), FALSE) != FALSE;
}

void getScreenSize(int32_t& width, int32_t& height)
{
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

} // namespace Harvo::Testing
