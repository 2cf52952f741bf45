/*
 * Turns the callbacks of a save into entries in public vectors, which a test reads afterwards to
 * check what was asked for. The five member operations go through record into one shared list, so
 * their relative order is kept, while child objects, fixups, records and required types each have
 * a list of their own. Nothing is ever cleared, so entries add up over the life of the object.
 * Most entries hold plain pointers, so what they point to must still exist if a test looks through
 * them.
 */
#pragma once
// A stand-in for the cluster writer behind the header-class visitors: it records every call, and
// tests give it the member rules they need.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/serialization/PIHeaderClassSaveState.h"

namespace Plinth::Testing {

using namespace Plinth::PSerialization::PBinary::PInternal;
using Plinth::PSerialization::PByteArray;

struct MemberCall {
    std::string operation;
    std::string member;
    // The walk's object and element index are copied at the time of the call, so later steps of
    // the walk don't change them.
    void* object;
    uint32_t elementIndex;
    const void* parent;
};

struct ChildRecordCall {
    const PType* type;
    uint32_t offset;
    uint32_t flags;
    uint32_t count;
    const void* data;
    uint32_t byteSize;
};

class RecordingSaveState : public PIHeaderClassSaveState {
public:
    void countMemberFixups(const PClassDataMember& member, PCountFixupsWalk& walk) override
    {
        record("count", member, walk, walk.m_parent);
        // The rule runs after the recording, so the entry shows the walk as it arrived, before the
        // rule could change it. Without a rule the call is only recorded.
        if (m_countRule)
            m_countRule(member, walk);
    }
    void gatherMemberObjects(const PClassDataMember& member, PGatherObjectsWalk& walk) override
    {
        record("objects", member, walk, walk.m_parent);
    }
    void gatherMemberArrayData(const PClassDataMember& member, PArrayDataWalk& walk) override
    {
        record("arrays", member, walk, walk.m_parent);
    }
    void gatherMemberPointerFixups(const PClassDataMember& member, PPointerFixupsWalk& walk) override
    {
        record("pointers", member, walk, walk.m_parent);
        if (m_pointerRule)
            m_pointerRule(member, walk);
    }
    void saveMemberArrayData(const PClassDataMember& member, PSaveArrayDataWalk& walk) override
    {
        record("save", member, walk, walk.m_parent);
        // Keeps the address of the buffer, not its contents. Entry i here and in m_saveSwaps
        // belongs to entry i of callsOf("save").
        m_saveBuffers.push_back(walk.m_arrayBytes);
        m_saveSwaps.push_back(walk.m_swap);
    }
    void gatherChildObject(void* target, const PClassDescriptor& targetClass) override
    {
        m_gatheredObjects.push_back({target, &targetClass});
    }
    PResult gatherChildPointerFixup(void* const* slot, uint32_t elementIndex, const PType* type) override
    {
        // The fixup is recorded even when m_childPointerResult is set to an error, so a test can
        // check both the call and how the failure is passed on.
        m_childPointerFixups.push_back({slot, elementIndex, type});
        return m_childPointerResult;
    }
    void addChildRecord(const PType* type, uint32_t offset, uint32_t flags, uint32_t count, const void* data,
                        uint32_t byteSize) override
    {
        m_childRecords.push_back({type, offset, flags, count, data, byteSize});
    }
    void addRequiredType(const PType* type) override { m_requiredTypes.push_back(type); }

    // The calls of one member operation, in order.
    std::vector<MemberCall> callsOf(const std::string& operation) const
    {
        // Returns copies, and an empty list for a name that no operation uses. The names are
        // "count", "objects", "arrays", "pointers" and "save".
        std::vector<MemberCall> calls;
        for (const MemberCall& call : m_calls) {
            if (call.operation == operation)
                calls.push_back(call);
        }
        return calls;
    }

    struct GatheredObject {
        void* target;
        const PClassDescriptor* targetClass;
    };
    struct ChildPointerFixup {
        // The address of the pointer itself, so reading through it later gives the value at that
        // moment.
        void* const* slot;
        uint32_t elementIndex;
        const PType* type;
    };

    std::vector<MemberCall> m_calls;
    std::vector<GatheredObject> m_gatheredObjects;
    std::vector<ChildPointerFixup> m_childPointerFixups;
    std::vector<ChildRecordCall> m_childRecords;
    std::vector<const PType*> m_requiredTypes;
    std::vector<PByteArray*> m_saveBuffers;
    std::vector<bool> m_saveSwaps;
    PResult m_childPointerResult = PE_OK;
    std::function<void(const PClassDataMember&, PCountFixupsWalk&)> m_countRule;
    std::function<void(const PClassDataMember&, PPointerFixupsWalk&)> m_pointerRule;

private:
    void record(const char* operation, const PClassDataMember& member, const PMemberWalkPosition& walk,
                const void* parent)
    {
        m_calls.push_back({operation, member.m_name, walk.m_object, walk.m_elementIndex, parent});
    }
};

} // namespace Plinth::Testing
