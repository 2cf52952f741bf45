#pragma once
// Tick subscriptions: per-object timers that gather frame time and, once their period is
// reached, raise an immediate float event with the time gathered. Period 0 with repeat is a
// per-frame update; a period without repeat is a one-shot delay. Subscriptions come from one
// process-wide pool and live in the list of the object that owns them. Main thread only.
#include <cstdint>

#include "base/ImmediateSource.h"
#include "engine/core/memory/PFreelist.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak {

class TickSubscription {
public:
    static constexpr int32_t kPoolBlockSize = 200;
    // A subscription fires when its gathered time is at most this far short of its period.
    static constexpr float kFiringTolerance_s = 0.0001f;

    TickSubscription(float period_s, bool scaled, bool repeat);
    TickSubscription(const TickSubscription&) = delete;
    TickSubscription& operator=(const TickSubscription&) = delete;

    // Gathers the step (scaled) or the step times `inverseScale` (unscaled); once the period is
    // reached, raises the source with the gathered time, starts again from 0 and answers true.
    bool advance(float timeStep_s, float inverseScale);

    Event::ImmediateSource<float>& getSource() { return mSource; }
    const Event::ImmediateSource<float>& getSource() const { return mSource; }
    const TickSubscription* getNext() const { return mNext; }
    bool isScaled() const { return mScaled; }
    bool isRepeating() const { return mRepeat; }
    float getPeriod() const { return mPeriod_s; }
    float getAccumulated() const { return mAccumulated_s; }

    // The "TickSubscription" pool, built on first use. allocate grows it by a block when it
    // is empty and answers null when that fails.
    static void* allocate();
    static void free(void* node);
    // Adds one block of `count`; PE_OUT_OF_MEMORY when it cannot be had.
    static Plinth::PResult reservePool(int32_t count);
    // Ends every subscription still listed (their listeners' connections stay valid but
    // detached), empties every list and frees every block. Refused with
    // PE_RESOURCE_UNAVAILABLE while a list is updating: its subscriptions are in use.
    static Plinth::PResult releasePool();
    static const Plinth::PFreelist& getPool();

private:
    friend class TickSubscriptionList;

    TickSubscription* mNext = nullptr;
    bool mScaled;
    bool mRepeat;
    float mPeriod_s;
    float mAccumulated_s = 0.0f;
    Event::ImmediateSource<float> mSource;
};

// The tick subscriptions of one object. New subscriptions wait on a pending list and join the
// updated list at the end of the next outermost update, so none is advanced in the update
// that made it, or when the world has updated every list of a frame (joinAllPending), so that
// what one list's update asked of a list updated before it runs from the next frame on.
// Dropped subscriptions go back to the pool.
class TickSubscriptionList : public Plinth::PMemoryBase {
public:
    TickSubscriptionList();
    // Returns every subscription to the pool. Not from inside the list's own update.
    ~TickSubscriptionList();
    TickSubscriptionList(const TickSubscriptionList&) = delete;
    TickSubscriptionList& operator=(const TickSubscriptionList&) = delete;

    // Appends a new subscription to the pending list; null (reported, the list unchanged)
    // when the pool cannot grow.
    TickSubscription* subscribe(float period_s, bool scaled, bool repeat);
    // subscribe, then connect `handler` on `owner` to the new subscription's source, with the
    // value bound to the handler's second argument when it has one. A null handle when either
    // step fails; an unconnected subscription goes at its next update.
    template <typename Owner, typename Handler, typename... Bound>
    Event::ConnectionHandle subscribeAndConnect(float period_s, bool scaled, bool repeat, Handler handler,
                                                Owner* owner, Bound&&... bound);

    // Advances every listed subscription in order by `timeStep_s`, unscaled ones by the step
    // divided by the clock's scale. A subscription goes once it has fired without repeat or
    // once its source has no connection left. Handlers may subscribe, release connections and
    // update the list again.
    void update(float timeStep_s);
    // Joins every list's pending subscriptions to its updated list; a list that is updating keeps
    // them until its outermost update ends.
    static void joinAllPending();

    const TickSubscription* getHead() const { return mHead; }
    const TickSubscription* getPending() const { return mPending; }
    int32_t getUpdateDepth() const { return mUpdateDepth; }

private:
    friend class TickSubscription;

    // Lives in the stack frame of one running update; nested updates chain outward.
    struct UpdateRecord {
        TickSubscription* mNext;
        UpdateRecord* mOuter;
    };

    // The "TickSubscription" pool; at program exit it empties every list before its blocks go.
    struct Pool;
    static Plinth::PFreelist& pool();

    // Unlinks from the updated list, moving on every running update that would visit it next.
    void remove(TickSubscription* subscription);
    // Appends the pending list to the updated list.
    void joinPending();
    // Ends every subscription, giving the nodes back unless the pool's blocks are going.
    void endSubscriptions(bool returnNodes);
    static bool isAnyListUpdating();
    static void abandonAllSubscriptions();

    TickSubscription* mHead = nullptr;
    TickSubscription* mPending = nullptr;
    int32_t mUpdateDepth = 0;
    UpdateRecord* mUpdates = nullptr;
    // Every list alive, so that releasing the pool can empty them first.
    TickSubscriptionList* mPreviousList = nullptr;
    TickSubscriptionList* mNextList = nullptr;
    static TickSubscriptionList* sLists;
};

template <typename Owner, typename Handler, typename... Bound>
Event::ConnectionHandle TickSubscriptionList::subscribeAndConnect(float period_s, bool scaled, bool repeat,
                                                                  Handler handler, Owner* owner, Bound&&... bound)
{
    TickSubscription* subscription = subscribe(period_s, scaled, repeat);
    return subscription ? subscription->getSource().connect(handler, owner, std::forward<Bound>(bound)...)
                        : Event::ConnectionHandle();
}

} // namespace Vornak
