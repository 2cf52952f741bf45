#pragma once
// A signed-in client over a fresh host folder: remote storage in its "remote" folder, the client's
// settings file and store beside it, the fault plan empty and the call log kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/client/ClientState_local.h"
#include "platform/client/ClientTesting.h"
#include "platform/client/ISteamClient.h"
#include "platform/client/ISteamRemoteStorage.h"
#include "platform/client/ISteamUser.h"
#include "platform/client/ISteamUserStats.h"
#include "platform/client/SteamCallbacks.h"

namespace ClientTests {

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/harvo-client-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
        ClientTesting::reset();
        ClientTesting::keepLog(true);
    }
    void TearDown() override
    {
        SteamAPI_Shutdown();
        ClientTesting::reset();
        SteamUser()->signOut();
        SteamRemoteStorage()->setFolder(nullptr);
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    // Writes the settings file, then places remote storage (which reads it) and signs `name` in.
    void start(const std::string& settings, const char* name)
    {
        std::ofstream(mFolder + "/client.ini") << settings;
        SteamRemoteStorage()->setFolder((mFolder + "/remote").c_str());
        if (name)
            signIn(name);
    }
    // As start-up does with HARVO_CLIENT_ACCOUNT.
    void signIn(const char* name) { ClientState::signInByName(name); }

    std::string storePath() const { return mFolder + "/client.sqlite"; }

    std::string mFolder;
};

// Records the answers a call result hears.
template <class P>
struct Heard {
    void onAnswer(P* answer, bool ioFailure)
    {
        answers.push_back(*answer);
        ioFailures.push_back(ioFailure);
    }
    void wait(SteamAPICall_t call) { result.Set(call, this, &Heard::onAnswer); }

    CCallResult<Heard, P> result;
    std::vector<P> answers;
    std::vector<bool> ioFailures;
};

// The answer of one call result, after one pump.
template <class P>
P answerOf(SteamAPICall_t call)
{
    Heard<P> heard;
    heard.wait(call);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(heard.answers.size(), 1u);
    return heard.answers.empty() ? P{} : heard.answers.front();
}

} // namespace ClientTests
