/*
 * Manages the list of input sources that one named action owns, from cloning and adoption to
 * removal and deletion, and exposes it to reflection and scripts. A source enters through
 * adoptInputSource, directly or as a clone made by addInputSource, and the action deletes it
 * later. Slots may be empty, so code that walks the list has to allow for null. Normalising can
 * swap a source for a new object, which ends the life of pointers obtained earlier from getSource.
 */
#include "engine/input/PInputAction.h"

#include "engine/core/reflection/PCallerImplementation.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/input/PInputSource.h"

namespace Plinth::PInputs {

PLINTH_CLASS_DESCRIPTOR(s_actionDescriptor, PCompiledClassDescriptor<PInputAction>("PInputAction"));

namespace {

using SourceArray = PArray<PInputSource*, 4>;

// The two script methods check the index against the action before the call: a script (a user's
// replay script among them) must never read past the sources.
template <class R, R (PInputAction::*Method)(uint32_t) const, bool NeedsSource>
class SourceSlotCaller final : public PInternal::PCallerImplementation::PMethodCaller<PInputAction, R, uint32_t> {
public:
    SourceSlotCaller() : PInternal::PCallerImplementation::PMethodCaller<PInputAction, R, uint32_t>(Method, 0) {}

    int32_t callFromScript(lua_State* state) const override
    {
        PInternal::PCallerImplementation::PArgument<uint32_t> index;
        index.fromScript(state);
        PInputAction* action = PScripting::PScriptAccessors::PObjectAccessor<PInputAction*>::Get(state);
        if (!action)
            return 0;
        const uint32_t slot = index.get();
        // With two sources, slots 0 and 1 pass and 2 raises the error. A null action name is
        // replaced by an empty text because %s needs a string.
        if (slot >= action->getInputCount()) {
            PScripting::raiseScriptError(state, "Input index %u is out of range: action \"%s\" has %u input sources",
                                         slot, action->getName() ? action->getName() : "", action->getInputCount());
        }
        // Only the type method insists on a source, as an empty slot has no class to report. The
        // other method hands the empty slot to the script as a null object.
        if (NeedsSource && !action->getSource(slot)) {
            PScripting::raiseScriptError(state, "Input index %u of action \"%s\" holds no input source", slot,
                                         action->getName() ? action->getName() : "");
        }
        if constexpr (NeedsSource) {
            return PInternal::PCallerImplementation::pushResultOf<R>(state, [&] { return (action->*Method)(slot); });
        } else {
            // The source crosses as an object of its own kind, so scripts reach its kind's members.
            const PInputSource* source = action->getSource(slot);
            // A null source has no class to ask, so the base source descriptor stands in for it.
            PScripting::PScriptAccessors::pushObject(state, source,
                                                     source ? *source->getClass() : getClassDescriptorFor<PInputSource>());
            return 1;
        }
    }
};

using InputAtCaller = SourceSlotCaller<PBase*, &PInputAction::getInputAt, false>;
using InputTypeCaller = SourceSlotCaller<const PClassDescriptor*, &PInputAction::getInputType, true>;

} // namespace

PInputAction::PInputAction(const char* name) { m_name.set(name); }

PInputAction& PInputAction::operator=(const PInputAction& other)
{
    // Without this test, self-assignment would delete the very sources it is about to clone.
    if (&other == this)
        return *this;
    m_name = other.m_name;
    deleteSources();
    for (uint32_t index = 0; index < other.getInputCount(); ++index) {
        const PInputSource* source = other.getSource(index);
        PInputSource* copy = source ? source->clone() : nullptr;
        // An empty slot is copied as an empty slot, which keeps the indices equal; only a null
        // clone of a real source is a failure. At this point the copy is not in the array, so it
        // is deleted separately from the sources already appended. The name stays copied even
        // then.
        if ((source && !copy) || m_inputSources.append(copy) != PE_OK) {
            delete copy;
            deleteSources();
            break;
        }
    }
    return *this;
}

PInputAction::~PInputAction() { deleteSources(); }

void PInputAction::deleteSources()
{
    // The sources must go before destroy() drops the array, which holds the pointers needed to
    // reach them.
    if (!m_inputSources.isBorrowed()) {
        for (uint32_t index = 0; index < getInputCount(); ++index)
            delete m_inputSources[index];
    }
    m_inputSources.destroy();
}

PInputSource* PInputAction::getSource(uint32_t index) const
{
    // Null stands for both an empty slot and an index past the end. Callers that must tell them
    // apart compare with getInputCount first, as the script methods do.
    return index < getInputCount() ? m_inputSources[index] : nullptr;
}

PBase* PInputAction::getInputAt(uint32_t index) const { return getSource(index); }

const PClassDescriptor* PInputAction::getInputType(uint32_t index) const
{
    const PInputSource* source = getSource(index);
    return source ? source->getClass() : nullptr;
}

PResult PInputAction::addInputSource(const PInputSource& source)
{
    PInputSource* copy = source.clone();
    if (!copy)
        return PE_OUT_OF_MEMORY;
    // Ownership passes only on PE_OK, so on failure the clone still belongs to this method.
    const PResult result = adoptInputSource(copy);
    if (result != PE_OK)
        delete copy;
    return result;
}

PResult PInputAction::adoptInputSource(PInputSource* source)
{
    // Null counts as success but adds no slot, so PE_OK does not prove that the count grew.
    if (!source)
        return PE_OK;
    return m_inputSources.append(source);
}

void PInputAction::removeInputSource(uint32_t index)
{
    const uint32_t count = getInputCount();
    if (index >= count)
        return;
    delete m_inputSources[index];
    // Shifts the later pointers down by one and so keeps their order: removing index 1 from A, B,
    // C leaves A, C. Indices above the removed one drop by 1.
    PInputSource** sources = m_inputSources.getElements();
    for (uint32_t later = index + 1; later < count; ++later)
        sources[later - 1] = sources[later];
    // Removing the last source from owned storage frees the array as well. Otherwise only the
    // count changes, and since m_count also carries the borrowed flag, that bit is kept: writing
    // count - 1 alone would make a lender's array look owned.
    if (count == 1 && !m_inputSources.isBorrowed())
        m_inputSources.destroy();
    else
        m_inputSources.m_count = (m_inputSources.m_count & SourceArray::kBorrowed) | (count - 1);
}

void PInputAction::normaliseInputSources()
{
    // The result has to be stored back, because the call may have deleted the source that was in
    // the slot.
    for (uint32_t index = 0; index < getInputCount(); ++index)
        m_inputSources[index] = normaliseInputSource(m_inputSources[index]);
}

void PInputAction::reflectRegister()
{
    PClassDescriptor& descriptor = s_actionDescriptor;
    bindMember<"m_name", &PInputAction::m_name>(descriptor);
    getClassDescriptorFor<SourceArray>("PArray<PInputSource *>");
    bindMember<"m_inputSources", &PInputAction::m_inputSources>(descriptor);
    // Static, so the method objects outlive this call and are constructed only once.
    static PClassMethodWithCaller<InputAtCaller> inputAt(&descriptor, "getInputAt");
    inputAt.registerAsMethod();
    static PClassMethodWithCaller<InputTypeCaller> inputType(&descriptor, "getInputType");
    inputType.registerAsMethod();
}

PInputSource* normaliseInputSource(PInputSource* source)
{
    if (!source)
        return nullptr;
    source->resolve();
    PInputSourceKind kind;
    // The order of the two tests matters: kind has no value until the lookup succeeds. A source
    // whose semantic names no kind is kept, already resolved.
    if (!findInputSourceKind(source->m_typeSemantic, kind) || source->getClass() == &getInputSourceDescriptor(kind))
        return source;
    // Created before the old source is deleted, so a failure still leaves a usable source to
    // return. Nothing is carried over from the old one.
    PInputSource* blank = createInputSource(kind);
    if (!blank)
        return source;
    delete source;
    return blank;
}

} // namespace Plinth::PInputs
