#include "engine/framework/PFrameworkMain.h"

#include <windows.h>

#include <shellapi.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PDebugOutput.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/diagnostics/PMessageBox.h"
#include "engine/core/diagnostics/PTTYCallback.h"
#include "engine/core/PEngine.h"
#include "engine/core/threads/PThread.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PCloseSignals.h"
#include "engine/framework/PCommandLine.h"
#include "engine/framework/PCrashHandler_local.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "platform/client/ISteamClient.h"

namespace Plinth::PFramework {

namespace {

// The narrow argument vector, freed on every return path once built.
class ArgumentVector {
public:
    ArgumentVector() = default;
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;
    ~ArgumentVector()
    {
        for (int32_t i = 0; i < m_count; ++i)
            delete[] m_arguments[i];
        delete[] m_arguments;
    }

    // False when the command line could not be split.
    bool build()
    {
        int count = 0;
        LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
        if (!wide)
            return false;
        m_count = count;
        m_arguments = new char*[count + 1]();
        for (int i = 0; i < count; ++i) {
            const int length = WideCharToMultiByte(CP_ACP, 0, wide[i], lstrlenW(wide[i]), nullptr, 0, nullptr, nullptr);
            if (length <= 0)
                continue;
            m_arguments[i] = new char[length + 1];
            WideCharToMultiByte(CP_ACP, 0, wide[i], lstrlenW(wide[i]), m_arguments[i], length, nullptr, nullptr);
            m_arguments[i][length] = '\0';
        }
        LocalFree(wide);
        return true;
    }

    char** arguments() const { return m_arguments; }
    int32_t count() const { return m_count; }

private:
    char** m_arguments = nullptr;
    int32_t m_count = 0;
};

// Reports go to the debugger as always, and also to the standard error stream when the process has
// one (started from a terminal), so that a player who ran the game from a shell sees why it stopped.
// There each report is a line of its own: one whose text has no line break ends with one.
class StandardErrorSink : public PTTYCallback {
public:
    explicit StandardErrorSink(HANDLE stream) : m_stream(stream) {}

    void print(int32_t channel, const char* text) override
    {
        PTTYCallback::print(channel, text);
        const int length = lstrlenA(text);
        DWORD written = 0;
        WriteFile(m_stream, text, length, &written, nullptr);
        if (length > 0 && text[length - 1] != '\n')
            WriteFile(m_stream, "\n", 1, &written, nullptr);
    }

private:
    HANDLE m_stream;
};

// True when a frame failed: the loop then closed the window as for any close, but the process must
// not report the failure as a normal end. A close signal from the host closes the window too.
bool runMessageLoop(PApplication& application)
{
    bool frameFailed = false;
    MSG message = {};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    message.message = 0;
    PWindowState& state = getWindowState();
    while (message.message != WM_QUIT) {
        if (state.m_waitForMessages)
            WaitMessage();
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        SteamAPI_RunCallbacks();
        if (application.updateInput() == PE_OK && !application.isExitRequested() && !PCloseSignals::isRaised()) {
            if (application.callFrameFunction() == PE_OK)
                continue;
            frameFailed = true;
        }
        PostMessageA(static_cast<HWND>(getWindowState().m_window), WM_CLOSE, 0, 0);
    }
    return frameFailed;
}

// The platform client's warning hook: the text goes to the debugger output.
void forwardPlatformWarning(int32_t, const char* text) { PDebugOutput::write(text); }

} // namespace

int32_t frameworkMain()
{
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    StandardErrorSink sink(standardError);
    if (standardError && standardError != INVALID_HANDLE_VALUE)
        PTTYCallback::setTTYCallback(&sink);
    ArgumentVector arguments;
    if (!arguments.build())
        return 0;
    PApplication* application = PApplication::getCurrent();
    // The usage text needs nothing started, and reads or writes no settings.
    if (isHelpRequested(arguments.count(), arguments.arguments())) {
        application->reportUsage(getProgramName(arguments.arguments()[0]));
        return 0;
    }
    // From here a close request from the terminal ends the game normally, even one that comes while
    // it starts: the message loop reads it first thing.
    PCloseSignals::install();
    if (!SteamAPI_Init()) {
        PDebugOutput::write("SteamAPI_Init() failed\n");
        PMessageBox::show("Fatal Error", "Steam must be running to play this game (SteamAPI_Init() failed).\n");
        return 1;
    }
    SteamClient()->SetWarningMessageHook(forwardPlatformWarning);
    installCrashHandling();

    application->configure();
    application->applyCommandLine(arguments.count(), arguments.arguments());
    getWindowState().m_hostWindow = getCommandLineOptions().m_hostWindow;

    PWindowWin32Base window(&application->getSettings());
    if (window.start(arguments.arguments(), arguments.count()) != PE_OK) {
        terminateEngine();
        return 1;
    }
    setNestedPumps(&window);
    const bool frameFailed = runMessageLoop(*application);
    setNestedPumps(nullptr);
    terminateEngine();
    SteamAPI_Shutdown();
    return frameFailed ? 1 : 0;
}

} // namespace Plinth::PFramework
