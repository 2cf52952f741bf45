// One frame of the network interface with its services busy: 20 boards, a download of 100 rows,
// a statistics store, a friends request and a storage read, their platform answers already in;
// against the same results handed straight to the same listeners.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "application/network/testsupport/NetworkTestFixture.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Vornak::Application::Network;
namespace PBench = Plinth::PBench;

namespace {

// With these counts board 0 holds 100 scores, and each side of the comparison covers 200 frames.
constexpr uint32_t kBoards = 20;
constexpr uint32_t kRows = 100;
constexpr uint32_t kFrames = 200;

// What a listener of the game does with a result: looks at every row it brings.
struct Listeners {
    void onStats(const SteamStatsResult* result) { mSeen += result->mCommand.mValues.size(); }
    void onFriends(const FriendResult* result) { mSeen += result->getIdCount(); }
    void onBoard(const LeaderboardResult* result)
    {
        // Reading the score touches every row. A full download of the 100 rows adds 10 * 4950 +
        // 100 = 49600.
        for (const LeaderboardEntry& entry : result->mTable.mEntries)
            mSeen += uint64_t(entry.mScore);
    }
    void onStorage(const TUSResult* result) { mSeen += result->mCommand.mVariablesRead.size(); }

    // Printed at the end of main, so the compiler cannot drop the listeners' work as unused.
    uint64_t mSeen = 0;
};

class Bench : public Testing::NetworkTestWorld {
public:
    // Fills board 0 through the interface itself, then connects the listeners and the log. They
    // come after the uploads, so that the results of the setup reach neither the count nor the
    // captured baseline.
    Bench()
    {
        startNetwork();
        std::vector<std::string> names;
        for (uint32_t board = 0; board < kBoards; ++board)
            names.push_back("Board " + std::to_string(board));
        // The pointers are taken in a second loop, once names has stopped growing: a reallocation
        // moves the strings and could leave earlier pointers dangling.
        std::vector<const char*> boards;
        for (const std::string& name : names)
            boards.push_back(name.c_str());
        initialise(boards);
        for (uint32_t row = 0; row < kRows; ++row) {
            // One account per row, ids 1000 to 1099, gives the board 100 separate entries, with
            // scores 1, 11, 21 and so on up to 991. The frames in each round let the upload run
            // before the next account signs in.
            SteamUser()->signIn(1000 + row, "Player");
            LeaderboardUpload upload;
            upload.mScore = int32_t(row * 10 + 1);
            mNetwork.queueScoreUpload(0, names[0].c_str(), upload);
            frames(3);
        }
        // The measured commands run as account 7, not as the last uploader, 1099.
        SteamUser()->signIn(7, "Tester");
        frames(2);
        mBoard = names[0];
        mConnections.push_back(mNetwork.getStatsSource().connect(&Listeners::onStats, &mListeners));
        mConnections.push_back(mNetwork.getFriendSource().connect(&Listeners::onFriends, &mListeners));
        mConnections.push_back(mNetwork.getLeaderboardSource().connect(&Listeners::onBoard, &mListeners));
        mConnections.push_back(mNetwork.getStorageSource().connect(&Listeners::onStorage, &mListeners));
        mLog = std::make_unique<Captured>(mNetwork);
    }
    ~Bench()
    {
        // The listeners' connections and the log's go before the network is stopped, as both are
        // tied to its sources.
        mConnections.clear();
        mLog.reset();
        stopNetwork();
    }

    // Every service's command sent and answered by the platform; their results wait for the frame.
    void prepare()
    {
        // One command per service. The range starts at rank 1 and asks for kRows rows, so that the
        // whole filled board comes back.
        mNetwork.queueStatsWrite(0, {"STAT_HOMERUNS", "STAT_STRIKEOUTS"}, {1, 2});
        mNetwork.queueFriendsRequest(0);
        mNetwork.queueRangeDownload(0, mBoard.c_str(), 1, int32_t(kRows), false);
        mNetwork.queueVariablesRead(0, {1, 2, 3, 4, 5});
        // This pass sends the commands and the callback run brings in the answers. Both happen
        // here so that frame() is left with handing out results.
        mNetwork.processCommandBuffers();
        SteamAPI_RunCallbacks();
    }
    void frame() { mNetwork.processCommandBuffers(); }
    // The same results, as the frame gave them, to the same listeners.
    void direct()
    {
        // Replays the stored results without the interface, which leaves only the cost of the
        // listeners. It needs capture() to have run, or there is nothing to replay.
        for (const SteamStatsResult& result : mLog->mStats.mResults)
            mListeners.onStats(&result);
        for (const FriendResult& result : mLog->mFriends.mResults)
            mListeners.onFriends(&result);
        for (const LeaderboardResult& result : mLog->mBoards.mResults)
            mListeners.onBoard(&result);
        for (const TUSResult& result : mLog->mStorage.mResults)
            mListeners.onStorage(&result);
    }
    // One frame's results captured for the baseline.
    void capture()
    {
        // Runs one ordinary frame while the logs are connected, then resets their connections. The
        // logs then stay at one frame's results, and the timed frames do not pay for copying into
        // them. The listeners stay connected.
        prepare();
        frame();
        for (Vornak::Event::ConnectionHandle* connection : {&mLog->mStats.mConnection, &mLog->mFriends.mConnection,
                                                            &mLog->mBoards.mConnection, &mLog->mStorage.mConnection})
            connection->reset();
    }
    uint64_t seen() const { return mListeners.mSeen; }

private:
    // One log per service, each built on the source whose results it records.
    struct Captured {
        explicit Captured(NetworkInterface& network)
            : mStats(network.getStatsSource()), mFriends(network.getFriendSource()),
              mBoards(network.getLeaderboardSource()), mStorage(network.getStorageSource())
        {
        }
        Testing::ResultLog<SteamStatsResult> mStats;
        Testing::ResultLog<FriendResult> mFriends;
        Testing::ResultLog<LeaderboardResult> mBoards;
        Testing::ResultLog<TUSResult> mStorage;
    };

    Listeners mListeners;
    std::string mBoard;
    std::vector<Vornak::Event::ConnectionHandle> mConnections;
    std::unique_ptr<Captured> mLog;
};

} // namespace

int main()
{
    Bench bench;
    bench.capture();
    PBench::printTitle("A frame of the network interface with all its services busy");
    PBench::printFiveRuns("processCommandBuffers", "direct listener calls", PBench::PRatio::MultipleOfTime, [&] {
        double frames = 0.0;
        for (uint32_t i = 0; i < kFrames; ++i) {
            // Sending and answering stay outside the timed call; only the frame that delivers the
            // results is added to the sum.
            bench.prepare();
            frames += PBench::bestOf(1, [&] { bench.frame(); });
        }
        // Timed as one block of kFrames rounds, to stand against the sum of the kFrames single
        // frames above.
        const double direct = PBench::bestOf(1, [&] {
            for (uint32_t i = 0; i < kFrames; ++i)
                bench.direct();
        });
        return PBench::PTimedPair{frames, direct};
    });
    std::printf("(%llu values seen)\n", static_cast<unsigned long long>(bench.seen()));
    return 0;
}
