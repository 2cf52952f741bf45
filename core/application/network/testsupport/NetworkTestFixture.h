#pragma once
// A network interface over the platform client in a fresh host folder, with the accounts of the
// client's settings file, signed in as account 7 ("Tester"), the client's call log kept and the
// answer patience measured on a clock the test steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "application/network/LeaderboardSteam.h"
#include "application/network/NetworkInterface.h"
#include "platform/client/ClientTesting.h"
#include "platform/client/ISteamClient.h"
#include "platform/client/ISteamRemoteStorage.h"
#include "platform/client/ISteamUser.h"
#include "platform/client/ISteamUserStats.h"

namespace Vornak::Application::Network::Testing {

// Tester (7) has four friends; Rival (8) and Third (9) have scores where the tests upload them.
constexpr const char* kAccounts = "account = 7, Tester\n"
                                  "account = 8, Rival\n"
                                  "account = 9, Third\n"
                                  "account = 10, Quiet\n"
                                  "account = 11, Idle\n"
                                  "account = 12, Loner\n"
                                  "friends = 7, 8, 9, 10, 11\n";

// The same without the test: for fixtures of other kinds that also need the platform.
class NetworkTestWorld {
public:
    void startNetwork()
    {
        char pattern[] = "/tmp/harvo-network-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
        std::ofstream(mFolder + "/client.ini") << kAccounts;
        SteamRemoteStorage()->setFolder((mFolder + "/remote").c_str());
        ClientTesting::reset();
        SteamUser()->signIn(7, "Tester");
        mNetwork.setClock([this] { return mClock; });
    }
    void stopNetwork()
    {
        mNetwork.release();
        SteamAPI_Shutdown();
        ClientTesting::reset();
        SteamUser()->signOut();
        SteamRemoteStorage()->setFolder(nullptr);
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    // Builds the boards (their finds answered) and fetches the platform interfaces.
    void initialise(const std::vector<const char*>& boards)
    {
        std::vector<LeaderboardSteam*> objects;
        for (const char* name : boards)
            objects.push_back(new LeaderboardSteam(name));
        SteamAPI_RunCallbacks();
        ASSERT_EQ(mNetwork.initialise(std::move(objects), 6, {}), 0);
    }
    // One frame: the commands are sent and results delivered, then the platform answers.
    void frame()
    {
        mNetwork.processCommandBuffers();
        SteamAPI_RunCallbacks();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    std::string mFolder;
    double mClock = 100.0;
    NetworkInterface mNetwork;
};

class NetworkFixture : public ::testing::Test, public NetworkTestWorld {
protected:
    void SetUp() override { startNetwork(); }
    void TearDown() override { stopNetwork(); }
};

// Keeps every result of a source it listens to.
template <typename Result>
struct ResultLog {
    explicit ResultLog(Event::ImmediateSource<const Result*>& source)
    {
        mConnection = source.connect(&ResultLog::onResult, this);
    }
    void onResult(const Result* result) { mResults.push_back(*result); }

    Event::ConnectionHandle mConnection;
    std::vector<Result> mResults;
};

} // namespace Vornak::Application::Network::Testing
