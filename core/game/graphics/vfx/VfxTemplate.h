#pragma once
// An effect as authored: its emitters, each with a start and an end time on the effect's own
// timeline, how many instances a pool makes at once, and whether the timeline restarts once every
// emitter has finished. Loaded from the effects cluster, or put together by scripts with
// appendEmitter and finalize.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Graphics {

class VfxEmitter;

class VfxTemplate : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxTemplate);
    static void reflectRegister();

    static constexpr uint32_t kDefaultBatchSize = 8;

    // Appends one slot; without memory the list stays as it was.
    void appendEmitter(VfxEmitter* emitter);
    // Emitters by start time (the timeline starts them in list order); the lifetime is the latest
    // end time, 0 without emitters.
    void finalize();

    Plinth::PArray<VfxEmitter*> mEmitters;
    float mLifetime = 0.0f;
    uint32_t mBatchSize = kDefaultBatchSize;
    bool mLoop = false;
};

} // namespace Vornak::Graphics
