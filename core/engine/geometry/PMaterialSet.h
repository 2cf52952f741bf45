#pragma once
// The materials a mesh's segments are drawn with, addressed by each segment's material index. The
// set never grows through its setter. The material class belongs to the rendering module, which
// this module does not link: the set holds its materials by pointer only.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth::PRendering {
class PMaterial;
}

namespace Plinth {

// The material's type as this module knows it: its class found by name.
template <>
PType* getTypeFor<PRendering::PMaterial>();

} // namespace Plinth

namespace Plinth::PGeometry {

class PMaterialSet : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMaterialSet);
    static void reflectRegister();

    // PE_OUT_OF_RANGE when `index` is not below the count.
    PResult setMaterial(uint32_t index, PRendering::PMaterial* material);
    // Null when `index` is not below the count.
    PRendering::PMaterial* getMaterial(uint32_t index) const;
    uint32_t getMaterialCount() const { return m_materials.getCount(); }

    PSharray<PRendering::PMaterial*> m_materials;
};

} // namespace Plinth::PGeometry
