#pragma once
// Routes the current input map's actions to the handlers of their owners. An owner binds a
// handler to an action name, an event kind and a user (or any user); the router keeps one record
// per (user, action) and, once per frame, reads every source of every record's action, raising
// pressed, held, released and value from the changes of each source's value. A source counts
// only for the joined user that owns its device: the keyboard and the mouse belong to the user
// who carries the platform account, a pad to the user of that pad. Installing a new map finds
// every record's action again by name, so bindings outlive a change of bindings.
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "base/IntrusivePtr.h"
#include "base/Vector.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/input/AggregateInputAction.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputActionConnection.h"

namespace Plinth::PInputs {
class PInputSource;
} // namespace Plinth::PInputs

namespace Vornak::Input {

class InputOwnerList;

class InputActionRouter {
public:
    using AggregateReference = IntrusivePtr<AggregateInputAction>;

    InputActionRouter(const Plinth::PFramework::PInputMapper& mapper, const InputOwnerList& users);
    // Drops the aggregates, then the records with their sources.
    ~InputActionRouter();
    InputActionRouter(const InputActionRouter&) = delete;
    InputActionRouter& operator=(const InputActionRouter&) = delete;

    // Connects `handler` on `owner` to the kind's event of the named action for `user` (null: any
    // user), into `connection` (left as it was on failure). PE_NOT_FOUND when the current map has
    // no such action, reported on the warning channel once per name and map; PE_UNKNOWN_ERROR for a kind outside 0..3
    // (the record stays); PE_OUT_OF_MEMORY when the record or the connection cannot be made.
    template <typename Owner, typename Result, typename Declarer>
    Plinth::PResult connect(InputOwner* user, const char* actionName, uint32_t kind,
                            Result (Declarer::*handler)(const DeviceEvent*), Owner* owner,
                            Event::ConnectionHandle& connection);

    // One frame: the aggregates are reset, every record's sources are read in order and their
    // events raised, the aggregates raise theirs, and the pending aggregate changes apply.
    // Connections made by handlers meanwhile take effect next frame.
    void dispatch();
    // After a map was installed: records whose action is gone are dropped (the others keep their
    // order), the others point at the new action and read its sources afresh.
    void rebindAll();
    // Deletes every record, with the sources its handlers were connected to, in order.
    void clearConnections();
    // The mapper the records read from now on; null reads nothing and binds nothing.
    void setMapper(const Plinth::PFramework::PInputMapper* mapper) { mMapper = mapper; }

    // The aggregate binds itself and, when that succeeds, joins the active ones at the end of the
    // next dispatch.
    Plinth::PResult attachAggregate(AggregateInputAction& action);
    // Both take effect at the end of the next dispatch. PE_OUT_OF_MEMORY when the list cannot grow.
    Plinth::PResult addAggregateAction(AggregateInputAction& action);
    Plinth::PResult removeAggregateAction(AggregateInputAction& action);

    // The named action's value now for `user`: the strongest of its sources that the user's own
    // devices feed, clamped to -1..1; 0 when the map has no such action.
    float getActionValue(const InputOwner& user, const char* actionName) const;

    // Raised with null after every dispatch, for owners that act once per frame on what they got.
    Event::ImmediateSource<void*>& getUpdatedSource() { return mUpdated; }

    uint32_t getRecordCount() const { return mRecords.getCount(); }
    const InputActionConnection& getRecord(uint32_t index) const { return *mRecords[index]; }
    uint32_t getActiveAggregateCount() const { return mActiveAggregates.getCount(); }

private:
    Plinth::PResult findOrCreateRecord(InputOwner* user, const char* actionName, InputActionConnection*& record);
    // The joined user whose device the source reads, or null.
    InputOwner* findDeviceOwner(const Plinth::PInputs::PInputSource& source) const;
    void reportMissing(const char* actionName);
    void dispatchRecord(InputActionConnection& record);
    void applyAggregateChanges();

    const Plinth::PFramework::PInputMapper* mMapper;
    const InputOwnerList& mUsers;
    Vornak::Vector<InputActionConnection*> mRecords;
    // Records dropped by a rebind during the dispatch; deleted after it.
    Vornak::Vector<InputActionConnection*> mDroppedRecords;
    bool mDispatching = false;
    // The missing actions reported since the map was installed.
    Vornak::Vector<Plinth::PString> mReportedMissing;
    Vornak::Vector<AggregateReference> mActiveAggregates;
    Vornak::Vector<AggregateReference> mAggregatesToRemove;
    Vornak::Vector<AggregateReference> mAggregatesToAdd;
    Event::ImmediateSource<void*> mUpdated;
};

template <typename Owner, typename Result, typename Declarer>
Plinth::PResult InputActionRouter::connect(InputOwner* user, const char* actionName, uint32_t kind,
                                           Result (Declarer::*handler)(const DeviceEvent*), Owner* owner,
                                           Event::ConnectionHandle& connection)
{
    InputActionConnection* record = nullptr;
    if (const Plinth::PResult result = findOrCreateRecord(user, actionName, record); result != Plinth::PE_OK)
        return result;
    if (kind >= kInputEventKindCount)
        return Plinth::PE_UNKNOWN_ERROR;
    Event::ConnectionHandle made = record->getSource(InputEventKind(kind)).connect(handler, owner);
    if (!made)
        return Plinth::PE_OUT_OF_MEMORY;
    connection = std::move(made);
    return Plinth::PE_OK;
}

} // namespace Vornak::Input
