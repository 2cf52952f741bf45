#pragma once
// The one portrait service of the program. It keeps two atlas slots, one per side of a game, and
// binds a team's key to a slot; screens take handles of a slot's atlas (its GUI image set) and
// give them back. Rendering goes through one queue: one request at a time, one player per
// simulation step, a key already queued is not queued again, and a request whose slot was rebound
// is discarded. Binding a key to a slot, in this order of rules: a free slot last bound for the
// same side, a free slot other than the one bound last, any free slot. A slot is free while no
// handle holds it; when both are held the request is refused with a warning naming the key, so no
// handle ever points at an atlas that went with a rebinding.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "base/ImmediateSource.h"
#include "game/portraits/MugShotKey.h"
#include "game/portraits/MugShotRenderTask.h"

namespace Vornak::dov {

class Lineup;
class MatchTeam;
class MugShotSheet;
class PortraitStudio;

class MugShotRenderer {
public:
    static constexpr uint32_t kSlotCount = 2;

    struct Slot {
        Slot();
        ~Slot();

        // The atlas the slot's renders go to.
        uint32_t mAtlas = 0;
        // Built on the first acquire after a binding; goes with the next binding.
        std::unique_ptr<MugShotSheet> mSheet;
        uint32_t mSide = 0;
        // Handles taken and not given back; never below 0.
        int32_t mReferences = 0;
        MugShotKey mKey;
    };

    // Made on first use, destroyed at exit.
    static MugShotRenderer& getInstance();

    MugShotRenderer();
    ~MugShotRenderer();
    MugShotRenderer(const MugShotRenderer&) = delete;
    MugShotRenderer& operator=(const MugShotRenderer&) = delete;

    // The drawing machinery (none: nothing is drawn and the sheets stay out of the GUI). The
    // queue waits while it is not ready. A studio must outlive its installation.
    void setStudio(PortraitStudio* studio) { mStudio = studio; }
    PortraitStudio* getStudio() const { return mStudio; }

    // Binds the key to a slot and queues its render from the line-up's players; nothing when a
    // slot is bound to it already. False, reported, when both slots are held.
    bool requestMugShots(const MugShotKey& key, const Lineup& lineup);
    // The same for a card carousel's request, which names a team but holds no line-up: the render
    // reads it from the save first.
    bool requestCardImages(const MugShotKey& key);
    // The side's team bound and its atlas held: the slot's image set, built on the first acquire.
    // An empty handle when the request was refused.
    MugShotHandle acquire(const MatchTeam& team, uint32_t side);
    // The same for a key and the line-up its pictures show (a team screen's own line-up).
    MugShotHandle acquire(const MugShotKey& key, const Lineup& lineup);
    // The handle's slot loses a reference (never below 0), and the handle is emptied.
    void release(MugShotHandle& handle);

    Slot* findBindingEntry(const MugShotKey& key);
    const Slot& getSlot(uint32_t index) const { return mSlots[index]; }
    // The bound slot's image set; null when the key is not bound or its set is not built.
    const MugShotSheet* findSheet(const MugShotKey& key) const;

    // Once per simulation step: discarded requests go, then the head request takes its step. The
    // step source is raised with true after every step that finished a player.
    void step();
    Event::ImmediateSource<bool>& getStepSource() { return mStepSource; }
    const std::list<std::unique_ptr<MugShotRenderTask>>& getQueue() const { return mQueue; }
    size_t getDiscardedCount() const { return mDiscarded.size(); }

    // Every request and slot dropped, as at start (the studio stays).
    void reset();

private:
    // The rules' slot; -1 when both are held.
    int32_t chooseSlot(uint32_t side) const;
    // Binds and queues; without a line-up the render reads it.
    bool bind(const MugShotKey& key, const Lineup* lineup);
    void startRender(const MugShotKey& key, const Lineup* lineup, uint32_t atlas);

    std::array<Slot, kSlotCount> mSlots;
    uint32_t mLastBound = 0;
    std::list<std::unique_ptr<MugShotRenderTask>> mQueue;
    std::list<std::unique_ptr<MugShotRenderTask>> mDiscarded;
    Event::ImmediateSource<bool> mStepSource;
    PortraitStudio* mStudio = nullptr;
};

} // namespace Vornak::dov
