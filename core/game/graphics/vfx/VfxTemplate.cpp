/*
 * Builds an effect's emitter list and derives its order and lifetime. Emitters are appended in any
 * order, and finalize then sorts them by start time and takes the latest end time, so it has to
 * run again after a later append for both to hold.
 */
#include "game/graphics/vfx/VfxTemplate.h"

#include <algorithm>
#include <span>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "game/graphics/vfx/VfxEmitter.h"

namespace Vornak::Graphics {

PLINTH_CLASS_DESCRIPTOR(sTemplateClass, Plinth::PCompiledClassDescriptor<VfxTemplate>("VfxTemplate"));

void VfxTemplate::reflectRegister()
{
    Plinth::getClassDescriptorFor<Plinth::PArray<VfxEmitter*>>("PArray<VfxEmitter *>");
    Plinth::bindMember<"mEmitters", &VfxTemplate::mEmitters>(sTemplateClass);
    Plinth::bindMember<"mLifetime", &VfxTemplate::mLifetime>(sTemplateClass);
    Plinth::bindMember<"mLoop", &VfxTemplate::mLoop>(sTemplateClass);
    Plinth::bindMember<"mBatchSize", &VfxTemplate::mBatchSize>(sTemplateClass);
    Plinth::bindMethod<"appendEmitter", &VfxTemplate::appendEmitter>(sTemplateClass);
    Plinth::bindMethod<"finalize", &VfxTemplate::finalize>(sTemplateClass);
}

void VfxTemplate::appendEmitter(VfxEmitter* emitter)
{
    // Read before the resize, as it is the index of the new slot. A null emitter is stored like
    // any other.
    const uint32_t count = mEmitters.getCount();
    if (mEmitters.resize(count + 1) == Plinth::PE_OK)
        mEmitters[count] = emitter;
}

void VfxTemplate::finalize()
{
    VfxEmitter** first = mEmitters.getElements();
    VfxEmitter** last = first + mEmitters.getCount();
    // A script may leave a slot empty; it sorts last and ends nothing.
    std::sort(first, last, [](const VfxEmitter* a, const VfxEmitter* b) {
        // Two empty slots compare false both ways, as std::sort requires of equal elements. Starts
        // 2, empty, 0 become 0, 2, empty. Emitters with equal starts may change places, since the
        // sort is not stable.
        if (!a || !b)
            return a && !b;
        return a->mStartTime < b->mStartTime;
    });
    // Cleared first, so a repeated call can also shorten the lifetime. End times 3 and 1 give 3.
    mLifetime = 0.0f;
    for (const VfxEmitter* emitter : std::span(first, last)) {
        if (emitter && emitter->mEndTime > mLifetime)
            mLifetime = emitter->mEndTime;
    }
}

} // namespace Vornak::Graphics
