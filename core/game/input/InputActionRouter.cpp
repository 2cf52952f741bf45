/*
 * Turns the input map's source values into events per user and action, and gives an action's
 * strongest current value on request. Each dispatch() compares the sources with their values at
 * the last one, raises the kinds that apply, then lets the aggregates raise what they gathered.
 * Handlers may bind, clear or rebind meanwhile: dropped records are parked until the dispatch
 * ends, and aggregate changes are queued until the same point.
 */
#include "game/input/InputActionRouter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputMapper.h"
#include "engine/input/PInputSource.h"
#include "game/input/InputOwnerList.h"

namespace Vornak::Input {

using Plinth::PResult;
using Plinth::PInputs::PInputSourceKind;

InputActionRouter::InputActionRouter(const Plinth::PFramework::PInputMapper& mapper, const InputOwnerList& users)
    : mMapper(&mapper), mUsers(users)
{
}

InputActionRouter::~InputActionRouter()
{
    // Aggregates leave the records' sources before the sources go.
    mAggregatesToAdd.clear();
    mAggregatesToRemove.clear();
    mActiveAggregates.clear();
    clearConnections();
    mRecords.clear();
}

void InputActionRouter::clearConnections()
{
    for (uint32_t index = 0; index < mRecords.getCount(); ++index) {
        // A record whose sources may be delivering goes once the dispatch is over.
        if (!mDispatching || mDroppedRecords.add(mRecords[index]) != Plinth::PE_OK)
            delete mRecords[index];
        else
            mRecords[index]->forgetAction();
    }
    // dispatch() checks this count on each turn, so clearing from a handler ends its loop over the
    // records.
    mRecords.setCount(0);
}

PResult InputActionRouter::findOrCreateRecord(InputOwner* user, const char* actionName,
                                              InputActionConnection*& record)
{
    // The user must match exactly: a record for any user (null) is not shared with one for a given
    // user. A null name skips the search and ends as not found.
    for (uint32_t index = 0; actionName && index < mRecords.getCount(); ++index) {
        InputActionConnection* candidate = mRecords[index];
        if (candidate->getUser() == user && std::strcmp(candidate->getActionName(), actionName) == 0) {
            record = candidate;
            return Plinth::PE_OK;
        }
    }
    const Plinth::PInputs::PInputMap* map = mMapper ? mMapper->getInputMap() : nullptr;
    Plinth::PInputs::PInputAction* action = map && actionName ? map->findInputAction(actionName) : nullptr;
    if (!action) {
        reportMissing(actionName ? actionName : "(null)");
        return Plinth::PE_NOT_FOUND;
    }
    InputActionConnection* created = new InputActionConnection(user, *action);
    // Whichever step fails, the new record is deleted and the caller's pointer stays as it was.
    if (!created || !created->hasName() || created->capture(*action, *mMapper) != Plinth::PE_OK ||
        mRecords.add(created) != Plinth::PE_OK) {
        delete created;
        return Plinth::PE_OUT_OF_MEMORY;
    }
    record = created;
    return Plinth::PE_OK;
}

// Warns once per name until rebindAll() clears the list, since a new map may have other actions.
void InputActionRouter::reportMissing(const char* actionName)
{
    for (uint32_t index = 0; index < mReportedMissing.getCount(); ++index) {
        if (mReportedMissing[index] == actionName)
            return;
    }
    Plinth::PError::report(Plinth::PChannel::Warning, "Cannot bind input action '%s': the input map has no such action\n",
                           actionName);
    // A name that cannot be kept is reported again next time.
    Plinth::PString name;
    if (name.set(actionName) == Plinth::PE_OK)
        mReportedMissing.add(name);
}

InputOwner* InputActionRouter::findDeviceOwner(const Plinth::PInputs::PInputSource& source) const
{
    switch (source.getKind()) {
    case PInputSourceKind::Key:
        // Keyboards and the mouse belong to the user who carries the platform account.
        return mUsers.findUser(int32_t(source.m_id), UserKey::PlatformUserId);
    case PInputSourceKind::MouseButton:
    case PInputSourceKind::MouseDeltaX:
    case PInputSourceKind::MouseDeltaY:
    case PInputSourceKind::MouseDeltaWheel:
        return mUsers.findUser(0, UserKey::PlatformUserId);
    default:
        // Whatever is neither key nor mouse is taken as a pad source, with m_id as the pad index.
        return mUsers.findUser(int32_t(source.m_id), UserKey::PadIndex);
    }
}

float InputActionRouter::getActionValue(const InputOwner& user, const char* actionName) const
{
    if (!mMapper)
        return 0.0f;
    const Plinth::PInputs::PInputMap* map = mMapper->getInputMap();
    const Plinth::PInputs::PInputAction* action = map && actionName ? map->findInputAction(actionName) : nullptr;
    float strongest = 0.0f;
    for (uint32_t index = 0; action && index < action->getInputCount(); ++index) {
        const Plinth::PInputs::PInputSource* source = action->getSource(index);
        if (!source || findDeviceOwner(*source) != &user)
            continue;
        const float value = std::clamp(mMapper->getSourceValue(*source), -1.0f, 1.0f);
        // Compares size but keeps the sign: 0.3 and -0.8 give -0.8. On a tie the earlier source
        // wins, so 0.5 and -0.5 give 0.5.
        if (std::fabs(value) > std::fabs(strongest))
            strongest = value;
    }
    return strongest;
}

void InputActionRouter::dispatchRecord(InputActionConnection& record)
{
    for (uint32_t index = 0;; ++index) {
        // Re-read each time: a handler may have installed a new map and rebound the record.
        const Plinth::PInputs::PInputAction* action = record.getAction();
        if (!action || !mMapper || index >= action->getInputCount() || index >= record.getPreviousValueCount())
            return;
        const Plinth::PInputs::PInputSource* source = action->getSource(index);
        InputOwner* owner = source ? findDeviceOwner(*source) : nullptr;
        // Skipped before the previous value is written, so a source without an owner keeps its old
        // value, and the next edge is measured against that once an owner is found.
        if (!owner || (record.getUser() && record.getUser() != owner))
            continue;
        const float value = std::clamp(mMapper->getSourceValue(*source), -1.0f, 1.0f);
        const float previous = record.previousValue(index);
        // Stored before any handler runs: a handler may rebind the record, and a later write would
        // overwrite what capture() took.
        record.previousValue(index) = value;
        const DeviceEvent event{value, owner};
        // Values of 0, 0.6, 0.4 and 0 in turn give: value; pressed, held, value; held, value; held
        // with 0, released, value. Edges belong to single sources, so a second key on the same
        // action raises its own pressed.
        if (value != 0.0f) {
            if (previous == 0.0f)
                record.getSource(kInputPressed).raise(&event);
            record.getSource(kInputHeld).raise(&event);
        } else if (previous != 0.0f) {
            record.getSource(kInputHeld).raise(&event);
            record.getSource(kInputReleased).raise(&event);
        }
        record.getSource(kInputValue).raise(&event);
    }
}

void InputActionRouter::dispatch()
{
    // While this is set, clearConnections() and rebindAll() park dropped records where the list
    // can take them, so that a source is not deleted while it is raising.
    mDispatching = true;
    for (uint32_t index = 0; index < mActiveAggregates.getCount(); ++index)
        mActiveAggregates[index]->reset();
    for (uint32_t index = 0; index < mRecords.getCount(); ++index) {
        for (uint32_t kind = 0; kind < kInputEventKindCount; ++kind)
            mRecords[index]->getSource(InputEventKind(kind)).beginDeferral();
    }
    // Records that handlers create meanwhile wait for the next dispatch, as their connections do.
    const uint32_t existing = mRecords.getCount();
    for (uint32_t index = 0; index < existing && index < mRecords.getCount(); ++index)
        dispatchRecord(*mRecords[index]);
    // Runs after the records, so that an aggregate has the frame's events of both its actions.
    for (uint32_t index = 0; index < mActiveAggregates.getCount(); ++index)
        mActiveAggregates[index]->update();
    for (uint32_t index = 0; index < mRecords.getCount(); ++index) {
        for (uint32_t kind = 0; kind < kInputEventKindCount; ++kind)
            mRecords[index]->getSource(InputEventKind(kind)).endDeferral();
    }
    for (uint32_t index = 0; index < mActiveAggregates.getCount(); ++index)
        mActiveAggregates[index]->endDispatch();
    // Applied after the loops over the active list, so its entries do not move under them; a new
    // aggregate starts with reset() in the next dispatch.
    applyAggregateChanges();
    mDispatching = false;
    for (uint32_t index = 0; index < mDroppedRecords.getCount(); ++index)
        delete mDroppedRecords[index];
    mDroppedRecords.setCount(0);
}

// Looks each record's name up in the current map and closes the gaps: of A, B and C with B
// missing, A and C end in slots 0 and 1. Without a map no record is kept.
void InputActionRouter::rebindAll()
{
    const Plinth::PInputs::PInputMap* map = mMapper ? mMapper->getInputMap() : nullptr;
    mReportedMissing.clear();
    uint32_t kept = 0;
    for (uint32_t index = 0; index < mRecords.getCount(); ++index) {
        InputActionConnection* record = mRecords[index];
        Plinth::PInputs::PInputAction* action = map ? map->findInputAction(record->getActionName()) : nullptr;
        if (action) {
            // Takes the new sources' present values, so a button held across the change raises no
            // pressed.
            record->capture(*action, *mMapper);
            mRecords[kept++] = record;
        } else if (mDispatching && mDroppedRecords.add(record) == Plinth::PE_OK) {
            // Its sources may be delivering: it goes once the dispatch is over, and reads nothing more.
            record->forgetAction();
        } else {
            delete record;
        }
    }
    mRecords.setCount(kept);
}

// Binding comes first, so an action that cannot be bound is not queued. Once queued it becomes
// active at the end of the running dispatch, or of the next one.
PResult InputActionRouter::attachAggregate(AggregateInputAction& action)
{
    if (const PResult result = action.bind(*this); result != Plinth::PE_OK)
        return result;
    return addAggregateAction(action);
}

PResult InputActionRouter::addAggregateAction(AggregateInputAction& action)
{
    return mAggregatesToAdd.add(AggregateReference(&action));
}

PResult InputActionRouter::removeAggregateAction(AggregateInputAction& action)
{
    return mAggregatesToRemove.add(AggregateReference(&action));
}

void InputActionRouter::applyAggregateChanges()
{
    for (uint32_t index = 0; index < mAggregatesToRemove.getCount(); ++index) {
        for (uint32_t active = 0; active < mActiveAggregates.getCount(); ++active) {
            if (mActiveAggregates[active] == mAggregatesToRemove[index]) {
                // The last entry fills the gap, so the order changes: removing A from A, B, C
                // leaves C, B.
                const uint32_t last = mActiveAggregates.getCount() - 1;
                mActiveAggregates[active] = mActiveAggregates[last];
                // Spare slots keep their values: the reference must not linger there.
                mActiveAggregates[last] = nullptr;
                mActiveAggregates.setCount(last);
                break;
            }
        }
    }
    mAggregatesToRemove.clear();
    // Added after the removals, so an active action queued once for both stays active.
    for (uint32_t index = 0; index < mAggregatesToAdd.getCount(); ++index)
        mActiveAggregates.add(mAggregatesToAdd[index]);
    mAggregatesToAdd.clear();
}

} // namespace Vornak::Input
