#pragma once
// The engine's class vocabulary: every reflected engine class with the name it is registered
// under, its reflected parent, its descriptor kind and its namespace, in the order in which the
// descriptors are built (the order of their class indices). A class with code of its own is
// described next to that code and registered by its module; every other class is described from
// this table by a PClassDescriptorVocabulary, built at static construction, in table order, and
// registered with the other table classes of its namespace, normally by its module's utility object.
// When a module gives a class code, its row turns from Table to Code.
#include <cstdint>
#include <span>

#include "PResult.h"

namespace Plinth {

class PClassDescriptor;

// The engine's namespaces that hold reflected classes; Plinth is the engine namespace itself.
enum class PEngineNamespace : uint8_t {
    Plinth,
    PScripting,
    PInputs,
    PGeometry,
    PRendering,
    PPhysics,
    PScene,
    PLOD,
    PGameplay,
    PDynamicGeometry,
    PAnimation,
    PPostProcessing,
    PSerialization,
    POccluderGeometry,
    PSprite,
    PParticle,
    PCloning,
    PRandom,
    PFramework,
    PVision,
    PAudio,
    PHierarchy,
    PGame,
};

// The descriptor kinds: Base is PBase's own; Abstract includes PClassDescriptor's.
enum class PEngineClassKind : uint8_t {
    Base,
    Concrete,
    WithoutDefaultConstructor,
    Abstract,
    Header,
    HeaderWithoutDefaultConstructor,
};

// Who describes the class: its own code, or this table.
enum class PEngineClassSource : uint8_t {
    Table,
    Code,
};

struct PEngineClass {
    const char* m_name;   // registered name: the last component of the class's name
    const char* m_parent; // registered name of the reflected parent; null for PBase only
    PEngineClassKind m_kind;
    PEngineNamespace m_namespace;
    PEngineClassSource m_source;
};

class PEngineClassVocabulary {
public:
    static std::span<const PEngineClass> getClasses();
    // The row of that name, or null.
    static const PEngineClass* findClass(const char* name);
    // The class-flag bits a descriptor of the kind carries after construction.
    static uint32_t getKindFlags(PEngineClassKind kind);

    // The descriptor this table built for the class; null for a class with code of its own and
    // for names outside the vocabulary.
    static PClassDescriptor* findTableDescriptor(const char* name);
    // Registers the table-described classes of the namespace, in table order.
    static void registerNamespaceClasses(PEngineNamespace engineNamespace);
};

} // namespace Plinth
