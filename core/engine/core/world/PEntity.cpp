// The entity unit: the entity's descriptor, its component list and the world-matrix index.
#include "engine/core/world/PEntity.h"

#include <cstdarg>

#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth {

PLINTH_CLASS_DESCRIPTOR(s_entityDescriptor, PCompiledClassDescriptor<PEntity>("PEntity"));

namespace {

using IndexOrder = PKeyedNodeOrder<const PWorldMatrix*>;

// Entries live in the entities; at exit the tree only lets go of them.
struct WorldMatrixIndex {
    ~WorldMatrixIndex() { m_tree.clear(); }
    PRedBlackTree m_tree;
};

PRedBlackTree& worldMatrixIndex()
{
    static WorldMatrixIndex index;
    return index.m_tree;
}

// Whether either class is the other or derives from it.
bool related(const PClassDescriptor& a, const PClassDescriptor& b) { return a.isTypeOf(b) || b.isTypeOf(a); }

// Calls a bound method without arguments natively, asking for a result of the given type.
bool callWithoutArguments(const PCaller& caller, void* object, PTypeWord resultType, void* result, ...)
{
    va_list arguments;
    va_start(arguments, result);
    const bool called = caller.call(object, resultType, result, arguments);
    va_end(arguments);
    return called;
}

const PWorldMatrix* worldMatrixOf(const PTypedObject& object)
{
    const PClassDescriptor& worldMatrixClass = getClassDescriptorFor<PWorldMatrix>();
    if (object.m_classDescriptor->isTypeOf(worldMatrixClass))
        return static_cast<const PWorldMatrix*>(object.m_object);
    const PClassMethod* method = object.m_classDescriptor->findMethodInHierarchy("getLocalToWorldMatrix");
    if (!method || !method->m_caller)
        return nullptr;
    PCallResult<PWorldMatrix*> result{};
    if (!callWithoutArguments(*method->m_caller, object.m_object, makeTypeWord(&worldMatrixClass, true), &result))
        return nullptr;
    return result.m_value;
}

} // namespace

PEntity::~PEntity()
{
    while (PComponent* component = m_firstComponent) {
        m_firstComponent = component->m_next;
        component->m_next = nullptr;
        component->m_entity = nullptr;
    }
    leaveIndex();
}

PResult PEntity::addComponent(PComponent& component)
{
    if (component.m_entity == this)
        return PE_OK;
    const PClassDescriptor* type = component.m_componentType;
    if (!type || !type->isTypeOf(getClassDescriptorFor<PComponent>()))
        return PE_DUPLICATE_NAME;
    for (const PComponent* present = m_firstComponent; present; present = present->m_next) {
        if (related(*type, *present->m_componentType))
            return PE_DUPLICATE_NAME;
    }
    if (component.m_entity)
        component.m_entity->removeComponent(component);
    component.m_entity = this;
    component.m_next = m_firstComponent;
    m_firstComponent = &component;
    return PE_OK;
}

PResult PEntity::removeComponent(PComponent& component)
{
    if (component.m_entity != this)
        return PE_INVALID_ARGUMENT;
    for (PComponent** link = &m_firstComponent; *link; link = &(*link)->m_next) {
        if (*link == &component) {
            *link = component.m_next;
            component.m_next = nullptr;
            break;
        }
    }
    component.m_entity = nullptr;
    // An entity that goes removes its components head first, each then destroyed: the next one is
    // asked for while this one is.
    __builtin_prefetch(m_firstComponent);
    return PE_OK;
}

PTypedObject PEntity::getComponent(const PClassDescriptor& componentClass) const
{
    for (PComponent* component = m_firstComponent; component; component = component->m_next) {
        if (component->m_componentType->isTypeOf(componentClass))
            return PTypedObject(component, component->m_componentType);
    }
    return PTypedObject(nullptr, &componentClass);
}

void PEntity::setWorldMatrix(PWorldMatrix* worldMatrix)
{
    leaveIndex();
    m_worldMatrix = worldMatrix;
    if (worldMatrix)
        enterIndex();
}

bool PEntity::isIndexed() const
{
    // Loaded entities carry whatever their entry words held when stored: only an entry that
    // names this entity under its own world matrix, linked into a tree, counts.
    const PRedBlackTreeNode* parent = m_indexEntry.getParent();
    return parent && parent != &m_indexEntry && m_indexEntry.m_entity == this && m_indexEntry.m_key == m_worldMatrix;
}

void PEntity::enterIndex()
{
    m_indexEntry.makeSelfLinked();
    m_indexEntry.m_key = m_worldMatrix;
    m_indexEntry.m_entity = this;
    // The first entity registered for a world matrix keeps the entry; a refused one stays
    // self-linked, which is how it knows it is not indexed.
    if (worldMatrixIndex().insert<IndexOrder>(&m_indexEntry))
        m_indexEntry.makeSelfLinked();
}

void PEntity::leaveIndex()
{
    // Only the entity's own entry leaves: another entity indexed under the same world matrix
    // keeps its place.
    if (isIndexed())
        worldMatrixIndex().erase(&m_indexEntry);
    m_indexEntry.makeSelfLinked();
    m_indexEntry.m_key = nullptr;
    m_indexEntry.m_entity = nullptr;
}

PEntity* PEntity::FindEntityForWorldMatrix(const PWorldMatrix* worldMatrix)
{
    const PRedBlackTreeNode* node = worldMatrixIndex().find<IndexOrder>(worldMatrix);
    return node ? static_cast<const IndexEntry*>(node)->m_entity : nullptr;
}

PEntity* PEntity::FindEntityForObject(const PTypedObject& object)
{
    if (!object.m_object || !object.m_classDescriptor)
        return nullptr;
    const PWorldMatrix* worldMatrix = worldMatrixOf(object);
    return worldMatrix ? FindEntityForWorldMatrix(worldMatrix) : nullptr;
}

PResult PEntity::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([](void* object) {
        auto* entity = static_cast<PEntity*>(object);
        entity->m_indexEntry.makeSelfLinked();
        if (entity->m_worldMatrix)
            entity->enterIndex();
    });
}

int32_t PEntity::reflectScriptIndex(PEntity* entity, lua_State* state, const char* name)
{
    const PClassDescriptor* wanted = PNamespace::GetGlobalNamespace().getClassDescriptor(name);
    if (!wanted || !wanted->isTypeOf(getClassDescriptorFor<PComponent>()))
        return -1;
    int32_t pushed = 0;
    for (PComponent* component = entity->m_firstComponent; component; component = component->m_next) {
        if (component->m_componentType->isTypeOf(*wanted)) {
            PScripting::pushPlinthObject(state, static_cast<PBase*>(component), component->m_componentType);
            ++pushed;
        }
    }
    return pushed;
}

void PEntity::reflectRegister()
{
    PClassDescriptor& descriptor = s_entityDescriptor;
    bindMethod<"getComponent", &PEntity::getComponent>(descriptor);
    constexpr uint32_t HiddenPointer = PClassDataMember::IsPointer | PClassDataMember::HiddenFromScripts;
    bindMember<"m_firstComponent", &PEntity::m_firstComponent>(descriptor, HiddenPointer);
    bindMember<"m_worldMatrix", &PEntity::m_worldMatrix>(descriptor, HiddenPointer);
    bindMethod<"getWorldMatrix", &PEntity::getWorldMatrix>(descriptor);
    bindMethod<"setWorldMatrix", &PEntity::setWorldMatrix>(descriptor);
    bindMethod<"addComponent", &PEntity::addComponent>(descriptor);
    bindMethod<"removeComponent", &PEntity::removeComponent>(descriptor);
    bindStaticFunction<"FindEntityForWorldMatrix", &PEntity::FindEntityForWorldMatrix>(descriptor);
    bindStaticFunction<"FindEntityForObject", &PEntity::FindEntityForObject>(descriptor);
}

} // namespace Plinth
