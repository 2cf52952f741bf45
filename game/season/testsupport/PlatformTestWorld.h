#pragma once
// The platform room's test world: the network test world's interface over the stand-in, with the
// game's boards, installed as the platform network, the client's call log kept, and title
// storage's classes registered when asked for. frame() is one step of the game: commands sent,
// results delivered, then the platform answers. PlatformTest is the same as a test fixture.
#include <string>
#include <vector>

#include "application/network/NetworkAccess.h"
#include "application/network/SteamTUSData.h"
#include "application/network/testsupport/NetworkTestFixture.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "game/season/platform/LeaderboardUtils.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::dov::Testing {

class PlatformTestWorld : public Application::Network::Testing::NetworkTestWorld {
public:
    // Storage keeps its record as a cluster, whose classes must then be registered.
    void startPlatform(bool storage)
    {
        mStorage = storage;
        if (mStorage) {
            Plinth::PNamespace::terminateClasses();
            Plinth::Testing::registerClusterReflection();
            for (Plinth::PClassDescriptor* descriptor :
                 {&Plinth::getClassDescriptorFor<RawDataBlock>(),
                  &Plinth::getClassDescriptorFor<Application::Network::SteamTUSData>()})
                descriptor->registerClass();
            Plinth::PNamespace::initialiseClasses();
        }
        startNetwork();
        initialise(gameBoards());
        Application::Network::installNetworkInterface(&mNetwork);
        beginPlatformSession();
        ClientTesting::keepLog(true);
    }
    void stopPlatform()
    {
        Application::Network::installNetworkInterface(nullptr);
        stopNetwork();
        if (mStorage)
            Plinth::PNamespace::terminateClasses();
    }

    // The range from rank 1 of one of the game's boards.
    std::vector<Application::Network::LeaderboardEntry> boardEntries(const char* board)
    {
        mNetwork.queueRangeDownload(kPlatformUser, board, 1, 20, false);
        frames(3);
        return mNetwork.findLeaderboard(board)->getRangeTable().mEntries;
    }
    // Frames until the platform room's exchanges are over.
    void settle() { frames(12); }

private:
    static std::vector<const char*> gameBoards()
    {
        static const std::vector<std::string> exhibition = [] {
            std::vector<std::string> names;
            for (uint32_t innings = 1; innings <= kExhibitionLeaderboardCount; ++innings)
                names.push_back(exhibitionLeaderboardName(innings));
            return names;
        }();
        std::vector<const char*> boards(kSeasonLeaderboards.begin(), kSeasonLeaderboards.end());
        for (const std::string& name : exhibition)
            boards.push_back(name.c_str());
        boards.insert(boards.end(), kGlobalStatsLeaderboards.begin(), kGlobalStatsLeaderboards.end());
        return boards;
    }

    bool mStorage = false;
};

class PlatformTest : public ::testing::Test, public PlatformTestWorld {
protected:
    explicit PlatformTest(bool storage = false) : mWithStorage(storage) {}
    void SetUp() override { startPlatform(mWithStorage); }
    void TearDown() override { stopPlatform(); }

private:
    bool mWithStorage;
};

} // namespace Vornak::dov::Testing
