#pragma once
// The platform room's test world: the network fixture's interface over the stand-in, installed
// as the platform network, the client's call log kept, and title storage's classes registered
// when a test asks for them. frame() is one step of the game: commands sent, results delivered,
// then the platform answers.
#include "application/network/SteamTUSData.h"
#include "application/network/testsupport/NetworkTestFixture.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "game/season/platform/LeaderboardUtils.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::dov::Testing {

class PlatformTestWorld : public Application::Network::Testing::NetworkFixture {
protected:
    // Storage keeps its record as a cluster, whose classes must be registered.
    explicit PlatformTestWorld(bool storage = false) : mStorage(storage) {}

    void SetUp() override
    {
        if (mStorage) {
            Plinth::PNamespace::terminateClasses();
            Plinth::Testing::registerClusterReflection();
            for (Plinth::PClassDescriptor* descriptor :
                 {&Plinth::getClassDescriptorFor<RawDataBlock>(),
                  &Plinth::getClassDescriptorFor<Application::Network::SteamTUSData>()})
                descriptor->registerClass();
            Plinth::PNamespace::initialiseClasses();
        }
        NetworkFixture::SetUp();
        initialise(mBoards);
        setPlatformNetwork(&mNetwork);
        ClientTesting::keepLog(true);
    }
    void TearDown() override
    {
        setPlatformNetwork(nullptr);
        NetworkFixture::TearDown();
        if (mStorage)
            Plinth::PNamespace::terminateClasses();
    }

    // The range from rank 1 of a board made at start.
    std::vector<Application::Network::LeaderboardEntry> boardEntries(const char* board)
    {
        mNetwork.queueRangeDownload(kPlatformUser, board, 1, 20, false);
        frames(3);
        return mNetwork.findLeaderboard(board)->getRangeTable().mEntries;
    }
    // Frames until the platform room's exchanges are over.
    void settle() { frames(12); }

    // The game's boards, made at start.
    std::vector<const char*> mBoards = gameBoards();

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

    bool mStorage;
};

} // namespace Vornak::dov::Testing
