#pragma once
// The kinds of scene render pass ("Opaque", "Shadow", "RenderFXAA"...): named values that effect
// variants and the renderer refer to by name. The engine's own are static objects; loaded data
// adds more at run time, from the family's pools. Once numbered, a type's id indexes every effect
// variant's pass lookup; the first effect variant fixed up after loading locks the numbering.
// Registration, numbering and removal run on the main thread only.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PSceneRenderPassType : public PNamedSemantic<PSceneRenderPassType> {
public:
    // Listed unless the name is null or a listed pass type has it already (then it stays out,
    // silently); unnumbered.
    explicit PSceneRenderPassType(const char* name, bool dynamic = false)
        : PNamedSemantic<PSceneRenderPassType>(name), m_dynamic(dynamic)
    {
    }

    // PE_INSUFFICIENT_DATA without a name, PE_DUPLICATE_NAME when the name is listed.
    static PResult registerType(PSceneRenderPassType& type) { return registerValue(type); }
    static PResult unregisterType(PSceneRenderPassType& type) { return unregisterValue(type); }
    // Exact names; findNoCase ignores the case of ASCII letters.
    static PSceneRenderPassType* find(const char* name) { return findByName(name); }
    static PSceneRenderPassType* findNoCase(const char* name) { return findByNameIgnoringCase(name); }
    // findNoCase, else a new dynamic type made from the family's pools. Null for a null name, a
    // name that does not fit a 64-byte name buffer with its terminator, or when memory runs out.
    static PSceneRenderPassType* findOrCreate(const char* name);
    static PSceneRenderPassType* findOrCreateByName(const char* name) { return findOrCreate(name); }
    // Every listed type, newest first, as the family's descriptor lists them (getValues).
    static PResult getAllTypes(PArray<PSceneRenderPassType*>& types);
    // findOrCreate; PE_NOT_FOUND with null when it gives nothing.
    static PResult getTypeFromName(const char* name, PSceneRenderPassType*& type);
    // Unlinks every dynamic type and frees both pools.
    static void removeDynamicTypes();
    static uint32_t getDynamicTypeCount();

    // Numbering: every listed type gets id -1, then ids from 0 in registry order (newest first),
    // or in the order of `types` (null entries skipped); the effect variants' extra storage
    // becomes one pointer per numbered type. PE_DUPLICATE_NAME while locked, changing nothing;
    // PE_NULL_POINTER for null `types` with a count.
    static PResult assignIds();
    static PResult assignIds(PSceneRenderPassType* const* types, uint32_t count);
    static void clearIds();
    // No numbered types, no extra storage, unlocked.
    static void resetIds();
    static void lockIds() { s_idsLocked = true; }
    static bool areIdsLocked() { return s_idsLocked; }
    static uint32_t getIdCount() { return s_idCount; }

    bool isDynamic() const { return m_dynamic; }
    int32_t getId() const { return m_id; }

    bool m_dynamic;
    int32_t m_id = -1;

private:
    static void setIdCount(uint32_t count);

    static inline uint32_t s_idCount = 0;
    static inline bool s_idsLocked = false;
};

} // namespace PRendering

// "PSceneRenderPassType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PSceneRenderPassType>();

} // namespace Plinth
