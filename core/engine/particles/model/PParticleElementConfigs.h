#pragma once
// The layout of a particle record: each element's type and byte offset, the record's stride and
// alignment. Elements lie in list order, each offset rounded up to its type's alignment.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PParticle {

class PParticleElementType;

class PParticleElementConfig : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleElementConfig);
    static void reflectRegister();

    const PParticleElementType* m_type = nullptr;
    uint32_t m_offset = 0;
};

class PParticleElementConfigs : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleElementConfigs);
    static void reflectRegister();

    // Assigns every offset, the stride (the end rounded up to the largest alignment) and that
    // alignment; an empty layout gets stride 0 and alignment 1.
    PResult computeLayout();
    // PE_OK with the element's offset, PE_NOT_FOUND when the layout lacks it.
    PResult findOffset(const PParticleElementType* type, uint32_t& offset) const;
    // The index of the element's entry, -1 when the layout lacks it.
    int32_t findIndex(const PParticleElementType* type) const;
    // Zeroes one record and writes each element's default value at its offset.
    void initialiseRecord(void* record) const;

    PArray<PParticleElementConfig> m_configs;
    uint32_t m_stride = 0;
    uint32_t m_alignment = 0;
};

} // namespace Plinth::PParticle
