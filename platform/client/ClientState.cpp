#include "platform/client/ClientState_local.h"

#include <filesystem>
#include <mutex>

#include "platform/client/ISteamUser.h"

namespace ClientState {

namespace {

// The start-up account's id when the settings file does not list its name.
constexpr uint64_t kUnlistedAccountId = 1;

struct State {
    std::recursive_mutex mutex;
    std::string folder = ".";
    ClientAccounts accounts;
    ClientStore store;
    bool storeTried = false;
    std::string requestedName;
};

State& state()
{
    static State sState;
    return sState;
}

void signInRequested(State& s)
{
    if (s.requestedName.empty())
        return;
    const ClientAccount* listed = s.accounts.findByName(s.requestedName);
    SteamUser()->signIn(listed ? listed->id : kUnlistedAccountId, s.requestedName.c_str());
}

} // namespace

void placeBeside(const std::string& remoteFolder)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const std::filesystem::path parent = std::filesystem::path(remoteFolder).parent_path();
    s.folder = parent.empty() ? "." : parent.string();
    s.accounts.load((std::filesystem::path(s.folder) / "client.ini").string());
    s.store.close();
    s.storeTried = false;
    // Only an account still signed in as start-up asked moves to its listed id.
    if (SteamUser()->BLoggedOn() && SteamUser()->getPersonaName() == s.requestedName)
        signInRequested(s);
}

void signInByName(const std::string& personaName)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.requestedName = personaName;
    signInRequested(s);
}

const ClientAccounts& accounts() { return state().accounts; }

ClientStore* store()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.storeTried) {
        s.storeTried = true;
        std::error_code error;
        std::filesystem::create_directories(s.folder, error);
        s.store.open((std::filesystem::path(s.folder) / "client.sqlite").string());
    }
    return s.store.isOpen() ? &s.store : nullptr;
}

std::string accountFolder(const std::string& baseFolder)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    ISteamUser& user = *SteamUser();
    const uint64_t id = user.GetSteamID().ConvertToUint64();
    if (!user.BLoggedOn() || s.accounts.all().empty() || s.accounts.all().front().id == id || !s.accounts.find(id))
        return baseFolder;
    return baseFolder + "." + std::to_string(id);
}

void shutdown()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.store.close();
    s.storeTried = false;
    s.requestedName.clear();
}

} // namespace ClientState
