#pragma once
// An object of the scene to which components attach, optionally placed by a world matrix. It
// keeps its components in a singly linked list, newest first, whose head is its first field, and
// carries its own entry of the process-wide index from world matrices to entities, so attaching,
// detaching and indexing allocate nothing.
#include "engine/core/containers/PRedBlackTree.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {

class PClassDescriptor;
class PComponent;
class PInstanceList;
class PWorldMatrix;

class PEntity : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEntity);

    // The entity's entry in the world-matrix index: keyed by the world matrix, naming the entity.
    struct IndexEntry : PRedBlackTreeKeyedNode<const PWorldMatrix*> {
        // Every word zero, as a fresh or loaded entity has it: no links, so not in the index.
        IndexEntry() : PRedBlackTreeKeyedNode(nullptr)
        {
            m_left = nullptr;
            m_right = nullptr;
            m_parentAndColour = 0;
        }
        PEntity* m_entity = nullptr;
    };

    // No components, no world matrix, not indexed.
    PEntity() = default;
    // Every component is left unattached (not destroyed); the entity leaves the index.
    ~PEntity();
    PEntity(const PEntity&) = delete;
    PEntity& operator=(const PEntity&) = delete;

    // PE_OK when the component already is this entity's. PE_DUPLICATE_NAME when it is not a
    // component class, or its class equals, derives from or is a base of the class of a component
    // already here; nothing changes then. Otherwise it leaves its old entity and heads this list.
    PResult addComponent(PComponent& component);
    // PE_INVALID_ARGUMENT when the component belongs to another entity (or none); otherwise it
    // leaves the list (if it is there) and its entity becomes null.
    PResult removeComponent(PComponent& component);
    // The newest component whose class is the given class or derives from it, with its own class;
    // a null object of the given class when none is.
    PTypedObject getComponent(const PClassDescriptor& componentClass) const;

    PWorldMatrix* getWorldMatrix() const { return m_worldMatrix; }
    // Re-indexes the entity under the new world matrix (none for null). An entity whose world
    // matrix is indexed for another entity already is not indexed.
    void setWorldMatrix(PWorldMatrix* worldMatrix);
    bool isIndexed() const;

    // The entity indexed under this world matrix, or null.
    static PEntity* FindEntityForWorldMatrix(const PWorldMatrix* worldMatrix);
    // The entity whose world matrix is the object itself or the one its class's
    // "getLocalToWorldMatrix" method answers; null otherwise.
    static PEntity* FindEntityForObject(const PTypedObject& object);

    // Reflection hooks: registration, the loaded entities' entry into the index, and the
    // components reached from a script by class name.
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    static int32_t reflectScriptIndex(PEntity* entity, struct lua_State* state, const char* name);

    PComponent* m_firstComponent = nullptr;
    PWorldMatrix* m_worldMatrix = nullptr;

private:
    void enterIndex();
    void leaveIndex();

    IndexEntry m_indexEntry;
};

} // namespace Plinth
