#pragma once
// The post-game step's per-user statistics: at game over one holder per local user who played,
// with the counters the match gathered for him, and under his key the block that is still to be
// carried on (the later upload of his statistics takes it from there). A holder reports done
// through its own source; the list then drops that user's block. Clearing drops every holder.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StatisticsHolderList {
public:
    using Counters = PerPlayerStatsGatherUtility::Counters;
    // A holder whose block is on its way.
    static constexpr uint32_t kRunning = 3;
    static constexpr uint32_t kFlagCount = 4;

    struct Holder {
        Input::InputOwner* mUser = nullptr;
        Counters mCurrent{};
        // The block as the holder was given it.
        Counters mPrevious{};
        std::array<uint8_t, kFlagCount> mFlags{};
        uint32_t mState = 0;
        // Raised with the user's key when his block has been carried on.
        Event::ImmediateSource<uint32_t> mDone;
        Event::ConnectionHandle mDoneConnection;
    };
    struct Entry {
        uint32_t mKey = 0;
        Counters mBlock{};
    };

    StatisticsHolderList() = default;
    StatisticsHolderList(const StatisticsHolderList&) = delete;
    StatisticsHolderList& operator=(const StatisticsHolderList&) = delete;
    ~StatisticsHolderList() { clearStatisticsHolders(); }

    // A running holder for the user with a copy of the block, its done source heard by the list,
    // and the block kept under the user's key.
    Holder& addStatisticsHolder(const Counters& block, Input::InputOwner* user);
    // The entry of that key goes, the later ones moving down; the position searched (the entry
    // count when there was none).
    size_t removeByKey(uint32_t key);
    // Every holder goes with its connection; the entries stay.
    void clearStatisticsHolders();

    const std::vector<std::unique_ptr<Holder>>& getHolders() const { return mHolders; }
    const std::vector<Entry>& getEntries() const { return mEntries; }
    // Set while a block waits to be carried on; cleared with the holders.
    bool mPending = false;

private:
    void onHolderDone(uint32_t key) { removeByKey(key); }

    std::vector<std::unique_ptr<Holder>> mHolders;
    std::vector<Entry> mEntries;
};

// The user's counters as the match's gatherer holds them; zeros without a gatherer or a slot.
StatisticsHolderList::Counters gatheredCounters(uint32_t userWord);

} // namespace Vornak::dov
