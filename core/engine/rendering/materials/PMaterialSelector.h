#pragma once
// Chooses the material each segment of a mesh instance is drawn with, at draw time.
#include "engine/core/memory/PMemory.h"

namespace Plinth::PGeometry {
class PMaterialSet;
class PMeshSegment;
} // namespace Plinth::PGeometry

namespace Plinth::PRendering {

class PMaterial;

class PMaterialSelectorBase : public PMemoryBase {
public:
    // Null: the segment is not drawn, and neither are those after it.
    virtual PMaterial* selectMaterial(const PGeometry::PMeshSegment& segment) const = 0;
    virtual ~PMaterialSelectorBase() = default;
};

// The set's material at the segment's material index; null past the set's materials.
class PMaterialSelectorMaterialSet : public PMaterialSelectorBase {
public:
    explicit PMaterialSelectorMaterialSet(const PGeometry::PMaterialSet* set) : m_materialSet(set) {}
    PMaterial* selectMaterial(const PGeometry::PMeshSegment& segment) const override;

    const PGeometry::PMaterialSet* m_materialSet;
};

// One material for every segment.
class PMaterialSelectorSingleMaterial : public PMaterialSelectorBase {
public:
    explicit PMaterialSelectorSingleMaterial(PMaterial* material) : m_material(material) {}
    PMaterial* selectMaterial(const PGeometry::PMeshSegment&) const override { return m_material; }

    PMaterial* m_material;
};

} // namespace Plinth::PRendering
