/*
 * Runs per-object timers whose nodes come from one shared pool. A subscription waits on its list's
 * pending chain, joins the updated chain when no update of that list is running, and is then
 * advanced until it has fired without repeat or lost its listeners. Records on the stack keep
 * running updates correct when handlers update the list again. The lists are themselves chained
 * together, so that the pool can end their subscriptions before it frees the blocks they sit in.
 */
#include "base/TickSubscription.h"

#include <initializer_list>
#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "base/SimulationClock.h"

namespace Vornak {

struct TickSubscriptionList::Pool {
    // Members are destroyed after this body, so the subscriptions end while the freelist still
    // holds their memory.
    ~Pool() { abandonAllSubscriptions(); }

    Plinth::PFreelist mFreelist{sizeof(TickSubscription), TickSubscription::kPoolBlockSize,
                                alignof(TickSubscription), "TickSubscription"};
};

namespace {

void dispose(TickSubscription* subscription)
{
    // The node was built by placement new in pool memory, so its destructor is called by hand
    // before the memory goes back.
    subscription->~TickSubscription();
    TickSubscription::free(subscription);
}

} // namespace

Plinth::PFreelist& TickSubscriptionList::pool()
{
    static Pool subscriptionPool;
    return subscriptionPool.mFreelist;
}

TickSubscriptionList* TickSubscriptionList::sLists = nullptr;

TickSubscription::TickSubscription(float period_s, bool scaled, bool repeat)
    : mScaled(scaled), mRepeat(repeat), mPeriod_s(period_s)
{
}

bool TickSubscription::advance(float timeStep_s, float inverseScale)
{
    // The step comes in already scaled: at scale 0.5 a step of 0.008 counts as 0.016 for an
    // unscaled subscription.
    mAccumulated_s += mScaled ? timeStep_s : timeStep_s * inverseScale;
    // Written as a negated test, so that a NaN sum counts as not reached. With period 0.1, a sum
    // of 0.09995 already fires.
    if (!(mAccumulated_s - mPeriod_s >= -kFiringTolerance_s))
        return false;
    mSource.raise(mAccumulated_s);
    // Overshoot is not carried into the next period: steps of 0.03 against period 0.1 raise 0.12,
    // and the next count starts from nothing.
    mAccumulated_s = 0.0f;
    return true;
}

void* TickSubscription::allocate() { return TickSubscriptionList::pool().allocate(); }

void TickSubscription::free(void* node) { TickSubscriptionList::pool().release(node); }

Plinth::PResult TickSubscription::reservePool(int32_t count)
{
    if (count < 0)
        return Plinth::PE_INVALID_ARGUMENT;
    // Zero asks for nothing and succeeds without building the pool.
    if (count == 0)
        return Plinth::PE_OK;
    return TickSubscriptionList::pool().grow(count) ? Plinth::PE_OK : Plinth::PE_OUT_OF_MEMORY;
}

Plinth::PResult TickSubscription::releasePool()
{
    if (TickSubscriptionList::isAnyListUpdating()) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "TickSubscription pool not released: a subscription list is updating\n");
        return Plinth::PE_RESOURCE_UNAVAILABLE;
    }
    TickSubscriptionList::abandonAllSubscriptions();
    TickSubscriptionList::pool().releaseAllBlocks();
    return Plinth::PE_OK;
}

const Plinth::PFreelist& TickSubscription::getPool() { return TickSubscriptionList::pool(); }

TickSubscriptionList::TickSubscriptionList() : mNextList(sLists)
{
    if (sLists)
        sLists->mPreviousList = this;
    sLists = this;
}

TickSubscriptionList::~TickSubscriptionList()
{
    endSubscriptions(true);
    if (mPreviousList)
        mPreviousList->mNextList = mNextList;
    else
        sLists = mNextList;
    if (mNextList)
        mNextList->mPreviousList = mPreviousList;
}

TickSubscription* TickSubscriptionList::subscribe(float period_s, bool scaled, bool repeat)
{
    void* node = TickSubscription::allocate();
    if (!node) {
        Plinth::PError::report(Plinth::PChannel::Error, "TickSubscription pool exhausted: out of memory\n");
        return nullptr;
    }
    auto* subscription = new (node) TickSubscription(period_s, scaled, repeat);
    // Appending at the end makes subscriptions advance in the order they were made.
    TickSubscription** link = &mPending;
    while (*link)
        link = &(*link)->mNext;
    *link = subscription;
    return subscription;
}

void TickSubscriptionList::update(float timeStep_s)
{
    const float scale = SimulationClock::instance().getTimeScale();
    const float inverseScale = scale > 0.0f ? 1.0f / scale : 1.0f;

    const bool outermost = mUpdateDepth == 0;
    ++mUpdateDepth;
    UpdateRecord record{mHead, mUpdates};
    mUpdates = &record;
    // Leaves the list consistent even when a handler unwinds.
    struct Restore {
        TickSubscriptionList* mList;
        UpdateRecord* mRecord;
        ~Restore()
        {
            mList->mUpdates = mRecord->mOuter;
            --mList->mUpdateDepth;
        }
    } restore{this, &record};

    while (TickSubscription* subscription = record.mNext) {
        // Taken before advancing, since a handler may run a nested update that disposes of the
        // next subscription; remove then moves this record on.
        record.mNext = subscription->mNext;
        const bool fired = subscription->advance(timeStep_s, inverseScale);
        if ((subscription->mRepeat || !fired) && subscription->mSource.hasConnections())
            continue;
        // A nested update leaves a subscription that an outer one is raising: that one decides.
        if (subscription->mSource.isDelivering())
            continue;
        // Unlinking comes first because remove still reads the node's link, which is gone once the
        // node is disposed of.
        remove(subscription);
        dispose(subscription);
    }

    // A nested update must not append, or the outer walk would go on into subscriptions made while
    // it runs.
    if (outermost)
        joinPending();
}

void TickSubscriptionList::joinPending()
{
    if (!mPending)
        return;
    TickSubscription** link = &mHead;
    while (*link)
        link = &(*link)->mNext;
    *link = mPending;
    mPending = nullptr;
}

void TickSubscriptionList::joinAllPending()
{
    for (TickSubscriptionList* list = sLists; list; list = list->mNextList) {
        if (list->mUpdateDepth == 0)
            list->joinPending();
    }
}

void TickSubscriptionList::remove(TickSubscription* subscription)
{
    for (TickSubscription** link = &mHead; *link; link = &(*link)->mNext) {
        if (*link == subscription) {
            *link = subscription->mNext;
            break;
        }
    }
    // Outer updates are corrected as well as the innermost one, and while the link is intact: a
    // record waiting at B in A, B, C moves to C.
    for (UpdateRecord* record = mUpdates; record; record = record->mOuter) {
        if (record->mNext == subscription)
            record->mNext = subscription->mNext;
    }
    subscription->mNext = nullptr;
}

void TickSubscriptionList::endSubscriptions(bool returnNodes)
{
    for (TickSubscription* list : {mHead, mPending}) {
        while (TickSubscription* subscription = list) {
            // Read before the subscription ends, as its memory may no longer be used afterwards.
            list = subscription->mNext;
            if (returnNodes)
                dispose(subscription);
            else
                subscription->~TickSubscription();
        }
    }
    mHead = nullptr;
    mPending = nullptr;
}

bool TickSubscriptionList::isAnyListUpdating()
{
    for (const TickSubscriptionList* list = sLists; list; list = list->mNextList) {
        if (list->mUpdateDepth > 0)
            return true;
    }
    return false;
}

void TickSubscriptionList::abandonAllSubscriptions()
{
    for (TickSubscriptionList* list = sLists; list; list = list->mNextList)
        list->endSubscriptions(false);
}

} // namespace Vornak
