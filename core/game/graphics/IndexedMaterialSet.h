#pragma once
// A numbered list of material sets kept as an asset: a character's look picks an entry by number
// (a hair colour, say) and draws a mesh with it, so no material is built at run time.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PGeometry {
class PMaterialSet;
}
namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Vornak::Graphics {

class IndexedMaterialSet : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(IndexedMaterialSet);

    static void reflectRegister();

    // Null when the index is not below the count.
    Plinth::PGeometry::PMaterialSet* getMaterialSet(uint32_t index) const;
    // PE_OUT_OF_RANGE, nothing changed, when the index is not below the count.
    Plinth::PResult setMaterialSet(uint32_t index, Plinth::PGeometry::PMaterialSet* set);
    // Keeps the entries below both counts; new entries are null. A loaded set's entries, borrowed
    // from its cluster, are copied on the first call; without memory the list stays as it was.
    void setMaterialSetCount(uint32_t count);
    uint32_t getMaterialSetCount() const { return mMaterialSets.getCount(); }

    // Entries may be null.
    Plinth::PArray<Plinth::PGeometry::PMaterialSet*> mMaterialSets;
};

// The set published under the name; null, reported on the error channel, when nothing is published
// there or what is published is not an indexed material set.
IndexedMaterialSet* FindIndexedMaterialSet(const char* name);
// The named set's entry; null when the set is missing or the index is not below its count.
Plinth::PGeometry::PMaterialSet* GetIndexedMaterialSetEntry(const char* name, uint32_t index);
// Points the mesh instance at the named set's entry; PE_NOT_FOUND, the instance unchanged, when the
// set is missing, the index is not below its count or the entry is null.
Plinth::PResult ApplyIndexedMaterialSet(const char* name, uint32_t index, Plinth::PRendering::PMeshInstance& instance);

} // namespace Vornak::Graphics
