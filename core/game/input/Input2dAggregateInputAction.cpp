/*
 * Collects the x and y events of two actions into one entry per user and raises a merged event for
 * the entries that were marked. The frame runs in a fixed order: reset() zeroes the entries, the
 * handlers bound by bind() fill them, update() raises, and endDispatch() ends the deferral that
 * reset() began.
 */
#include "game/input/Input2dAggregateInputAction.h"

#include <cmath>

#include "game/input/InputActionRouter.h"

namespace Vornak::Input {

namespace {

constexpr float kRestLength = 1e-4f;

} // namespace

Input2dAggregateInputAction::Input2dAggregateInputAction(const char* xActionName, const char* yActionName,
                                                         uint32_t eventKind, InputOwner* user)
    : mEventKind(eventKind), mUser(user)
{
    mXActionName.set(xActionName);
    mYActionName.set(yActionName);
}

// Each axis is bound twice: to the chosen kind, which marks the entry, and to held, which supplies
// the value. Without held, a press of x alone would report y as 0 although the stick still holds
// it.
Plinth::PResult Input2dAggregateInputAction::bind(InputActionRouter& router)
{
    using Handler = void (Input2dAggregateInputAction::*)(const DeviceEvent*);
    struct Binding {
        const char* mActionName;
        uint32_t mKind;
        Handler mHandler;
    };
    const Binding bindings[] = {
        {mXActionName.getText(), mEventKind, &Input2dAggregateInputAction::onXChanged},
        {mYActionName.getText(), mEventKind, &Input2dAggregateInputAction::onYChanged},
        {mXActionName.getText(), kInputHeld, &Input2dAggregateInputAction::onX},
        {mYActionName.getText(), kInputHeld, &Input2dAggregateInputAction::onY},
    };
    // Kept locally until all four are made, so that a failure leaves nothing bound.
    Event::ConnectionHandle made[std::size(bindings)];
    for (uint32_t index = 0; index < std::size(bindings); ++index) {
        const Binding& binding = bindings[index];
        const Plinth::PResult result =
            router.connect(mUser, binding.mActionName, binding.mKind, binding.mHandler, this, made[index]);
        if (result != Plinth::PE_OK)
            return result;
    }
    for (Event::ConnectionHandle& connection : made)
        mConnections.add(connection);
    return Plinth::PE_OK;
}

// Creates the entry at the user's first event; later frames reuse it, as reset() keeps the users.
Input2dAggregateInputAction::Entry* Input2dAggregateInputAction::findEntry(InputOwner* user)
{
    for (uint32_t index = 0; index < mEntries.getCount(); ++index) {
        if (mEntries[index].mUser == user)
            return &mEntries[index];
    }
    Entry entry;
    entry.mUser = user;
    if (mEntries.add(entry) != Plinth::PE_OK)
        return nullptr;
    return &mEntries[mEntries.getCount() - 1];
}

void Input2dAggregateInputAction::onXChanged(const DeviceEvent* event)
{
    if (Entry* entry = findEntry(event->mUser)) {
        entry->mX = event->mValue;
        entry->mChanged = true;
    }
}

void Input2dAggregateInputAction::onYChanged(const DeviceEvent* event)
{
    if (Entry* entry = findEntry(event->mUser)) {
        entry->mY = event->mValue;
        entry->mChanged = true;
    }
}

void Input2dAggregateInputAction::onX(const DeviceEvent* event)
{
    if (Entry* entry = findEntry(event->mUser))
        entry->mX = event->mValue;
}

void Input2dAggregateInputAction::onY(const DeviceEvent* event)
{
    if (Entry* entry = findEntry(event->mUser))
        entry->mY = event->mValue;
}

void Input2dAggregateInputAction::reset()
{
    // Only the user survives: an entry of (0.5, -0.2, marked) becomes (0, 0, unmarked).
    for (uint32_t index = 0; index < mEntries.getCount(); ++index)
        mEntries[index] = Entry{mEntries[index].mUser};
    mSource.beginDeferral();
}

void Input2dAggregateInputAction::update()
{
    for (uint32_t index = 0; index < mEntries.getCount(); ++index) {
        const Entry& entry = mEntries[index];
        // An entry that got values from held but no event of the chosen kind stays silent.
        if (!entry.mChanged)
            continue;
        // A released pair speaks only once both axes are at rest.
        if (mEventKind != kInputReleased || std::hypot(entry.mX, entry.mY) <= kRestLength) {
            // If x is released while y is at 0.7, the length is 0.7 and nothing is raised; when y
            // follows in a later frame, reset() has left x at 0 and the pair speaks.
            const DeviceEvent2d event{entry.mX, entry.mY, entry.mUser};
            mSource.raise(&event);
        }
    }
}

void Input2dAggregateInputAction::endDispatch() { mSource.endDeferral(); }

} // namespace Vornak::Input
