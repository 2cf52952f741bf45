#pragma once
// The platform client's signed-in account as the game calls it. The stand-in starts signed out;
// the account is signed in and out from this machine (tests, settings), and the client's
// interfaces read it from there.
#include <cstdint>
#include <string>

class CSteamID {
public:
    CSteamID() = default;
    explicit CSteamID(uint64_t id) : mId(id) {}
    uint64_t ConvertToUint64() const { return mId; }
    // The zero id stands for nobody.
    bool IsValid() const { return mId != 0; }
    bool operator==(const CSteamID&) const = default;

private:
    uint64_t mId = 0;
};

class ISteamUser {
public:
    bool BLoggedOn();
    // The zero id while signed out.
    CSteamID GetSteamID();

    // The stand-in's own controls: the account that the client reports as signed in. A null
    // name counts as empty; a zero id signs out.
    void signIn(uint64_t id, const char* personaName);
    void signOut();
    const std::string& getPersonaName() const { return mPersonaName; }

private:
    CSteamID mId;
    std::string mPersonaName;
};

// The one client user of the process.
ISteamUser* SteamUser();
