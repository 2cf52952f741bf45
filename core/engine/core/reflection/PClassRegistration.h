#pragma once
// How a module registers its classes: a constexpr table of rows in registration order, parents
// first, one row per class or named semantic, walked by one loop.
// `constexpr PClassRegistration CodeClasses[] = {registration<PCamera>, ...}; registerClasses(CodeClasses);`
#include <cstdint>
#include <span>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

using PClassLookup = PClassDescriptor& (*)();
using PSemanticLookup = PNamedSemanticDescriptor& (*)();

// One row: a class, which runs its registration, or a named semantic, which only enters the type
// registry. Exactly one of the two lookups is set; the flags apply to a class.
struct PClassRegistration {
    enum Flags : uint8_t {
        // The class only enters the type registry and its namespace: its own registration body
        // does not run.
        kTypeOnly = 0x1,
        // Header classes store objects of the class unpacked.
        kUnpacked = 0x2,
    };

    PClassLookup m_class;
    PSemanticLookup m_semantic;
    uint8_t m_flags;

    // The type the row registers.
    PType& getType() const
    {
        if (m_class)
            return m_class();
        return m_semantic();
    }

    // A class registers once however often it is asked, so a table may repeat another module's class.
    void run() const
    {
        if (!m_class) {
            PType::registerType(&m_semantic());
            return;
        }
        PClassDescriptor& descriptor = m_class();
        if (m_flags & kUnpacked)
            descriptor.addFlags(PClassDescriptor::SerializeUnpacked);
        if (m_flags & kTypeOnly)
            registerWithoutMembers(descriptor);
        else
            descriptor.registerClass();
    }
};

namespace PInternal {

constexpr bool isEngineTableClass(const char* name)
{
    constexpr std::span<const PEngineClass> classes = PEngineClassVocabulary::getClasses();
    const size_t row = PVocabularyPlanning::rowOf(classes, name);
    return row != PVocabularyPlanning::kNotFound && classes[row].m_source == PVocabularyClassSource::Table;
}

template <PBindingName Name>
PClassDescriptor& engineTableClass()
{
    static_assert(isEngineTableClass(Name.m_text), "not a class that the engine's class table describes");
    return *PEngineClassVocabulary::findTableDescriptor(Name.m_text);
}

} // namespace PInternal

// The row of the class or named semantic T.
template <class T, uint8_t Flags = 0>
constexpr PClassRegistration registration = [] {
    if constexpr (PReflectedClass<T>)
        return PClassRegistration{&getClassDescriptorFor<T>, nullptr, Flags};
    else
        return PClassRegistration{nullptr, &getNamedSemanticDescriptorFor<T>, Flags};
}();

// The row of a class that the engine's class table describes, by its registered name.
template <PBindingName Name, uint8_t Flags = 0>
constexpr PClassRegistration tableRegistration = {&PInternal::engineTableClass<Name>, nullptr, Flags};

inline void registerClasses(std::span<const PClassRegistration> rows)
{
    for (const PClassRegistration& row : rows)
        row.run();
}

// The class table of a module without a utility object. Built at static construction, it links
// itself into one process-wide list; the engine's start registers every listed table after the
// modules have started, in the order the tables were built.
// `PStaticClassTable s_classes(SpriteClasses);`
class PStaticClassTable {
public:
    // The rows are not copied.
    explicit PStaticClassTable(std::span<const PClassRegistration> rows);
    ~PStaticClassTable();
    PStaticClassTable(const PStaticClassTable&) = delete;
    PStaticClassTable& operator=(const PStaticClassTable&) = delete;

    static void registerAll();

private:
    std::span<const PClassRegistration> m_rows;
    PStaticClassTable* m_next = nullptr;
};

} // namespace Plinth
