/*
 * Holds the game's actions in order and finds, extends, copies and frees them. Work on single
 * sources is passed on to the action that owns them, while the map handles the choice of action
 * and the clean-up when memory runs out. Names need not be unique: lookup answers the first match,
 * whereas adding a source picks the last. Shared maps live by a reference count that starts at 0
 * and is raised by PInputMapReference.
 */
#include "engine/input/PInputMap.h"

#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"

namespace Plinth::PInputs {

PLINTH_CLASS_DESCRIPTOR(s_mapDescriptor, PCompiledClassDescriptor<PInputMap>("PInputMap"));

namespace {

using ActionArray = PArray<PInputAction*, 4>;

} // namespace

PInputMap::PInputMap(WithDefaultBindings) { buildDefaultBindings(); }

PInputMap& PInputMap::operator=(const PInputMap& other)
{
    if (&other == this)
        return *this;
    deleteActions();
    for (uint32_t index = 0; index < other.getActionCount(); ++index) {
        const PInputAction* action = other.getInputAction(index);
        PInputAction* copy = action ? new PInputAction() : nullptr;
        if (copy)
            *copy = *action;
        // Assigning an action returns no error; when it runs out of memory it leaves the copy
        // without sources. Comparing counts reveals that: 3 sources in the original against 0 in
        // the copy. Any failure empties the whole map, so a partial copy is never kept.
        if ((action && (!copy || copy->getInputCount() != action->getInputCount())) ||
            m_inputActions.append(copy) != PE_OK) {
            delete copy;
            deleteActions();
            break;
        }
    }
    return *this;
}

PInputMap::~PInputMap() { deleteActions(); }

void PInputMap::deleteActions()
{
    if (!m_inputActions.isBorrowed()) {
        for (uint32_t index = 0; index < getActionCount(); ++index)
            delete m_inputActions[index];
    }
    m_inputActions.destroy();
}

PInputAction* PInputMap::getInputAction(uint32_t index) const
{
    return index < getActionCount() ? m_inputActions[index] : nullptr;
}

PInputAction* PInputMap::findInputAction(const char* name) const
{
    // A null name ends the loop at once and finds nothing, even if an unnamed action exists.
    for (uint32_t index = 0; name && index < getActionCount(); ++index) {
        PInputAction* action = m_inputActions[index];
        if (action && action->getName() && strcmp(action->getName(), name) == 0)
            return action;
    }
    return nullptr;
}

PInputSource* PInputMap::getInputSource(uint32_t actionIndex, uint32_t sourceIndex) const
{
    const PInputAction* action = getInputAction(actionIndex);
    return action ? action->getSource(sourceIndex) : nullptr;
}

PResult PInputMap::addInputSource(const char* actionName, const PInputSource& source)
{
    // The last action of that name takes the source: the scan does not stop at the first.
    PInputAction* target = nullptr;
    for (uint32_t index = 0; index < getActionCount(); ++index) {
        PInputAction* action = m_inputActions[index];
        const char* name = action ? action->getName() : nullptr;
        // The pointer comparison lets a null name match an unnamed action; strcmp runs only when
        // both texts exist.
        if (name == actionName || (name && actionName && strcmp(name, actionName) == 0))
            target = action;
    }
    if (target)
        return target->addInputSource(source);

    PInputAction* created = new PInputAction(actionName);
    // A missing name is an error only if one was asked for: it then means that the text could not
    // be copied.
    if (!created || (actionName && !created->getName())) {
        delete created;
        return PE_OUT_OF_MEMORY;
    }
    // The source goes in before the action joins the map, so a failure cannot leave an action
    // without sources behind. If the append fails, deleting the action also deletes its clone of
    // the source.
    PResult result = created->addInputSource(source);
    if (result == PE_OK)
        result = m_inputActions.append(created);
    if (result != PE_OK)
        delete created;
    return result;
}

void PInputMap::removeInputSource(uint32_t actionIndex, uint32_t sourceIndex)
{
    if (PInputAction* action = getInputAction(actionIndex))
        action->removeInputSource(sourceIndex);
}

void PInputMap::resolveInputSources()
{
    for (uint32_t index = 0; index < getActionCount(); ++index) {
        if (PInputAction* action = m_inputActions[index])
            action->normaliseInputSources();
    }
}

PInputMapReference PInputMap::createDefault()
{
    // Uses the plain constructor and builds the bindings as a separate step, because the
    // constructor that builds them cannot return their result.
    PInputMap* map = new (16) PInputMap();
    if (map && map->buildDefaultBindings() != PE_OK) {
        // No reference exists yet, so the map is deleted directly and not through release(). The
        // null map then gives an empty reference.
        delete map;
        map = nullptr;
    }
    return PInputMapReference(map);
}

void PInputMap::release()
{
    // No member may be touched after the delete. Because of it, a map that is counted must have
    // been created with new, never on the stack or as a member.
    if (--m_referenceCount == 0)
        delete this;
}

void PInputMap::reflectRegister()
{
    PClassDescriptor& descriptor = s_mapDescriptor;
    // The array type is registered under its name before the member of that type is bound.
    getClassDescriptorFor<ActionArray>("PArray<PInputAction *>");
    bindMember<"m_inputActions", &PInputMap::m_inputActions>(descriptor);
}

} // namespace Plinth::PInputs
