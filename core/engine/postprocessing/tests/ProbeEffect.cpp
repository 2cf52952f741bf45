/*
 * Counts and logs what a test drives through a post effect, then hands each call on to
 * PPostEffectBase so the base's own behaviour still runs.
 */
#include "ProbeEffect.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::Testing {

PLINTH_CLASS_DESCRIPTOR(s_probeDescriptor,
                        PCompiledClassDescriptor<ProbeEffect, PPostProcessing::PPostEffectBase>("ProbeEffect"));

ProbeEffect::ProbeEffect(std::vector<Render>* log) : m_log(log) { m_effectClass = &s_probeDescriptor; }

PResult ProbeEffect::rebindMaterial()
{
    ++m_rebinds;
    return PPostEffectBase::rebindMaterial();
}

PResult ProbeEffect::resize(uint32_t width, uint32_t height)
{
    ++m_resizes;
    return PPostEffectBase::resize(width, height);
}

PResult ProbeEffect::render(PRendering::PRenderer&, PRendering::PRenderTarget* outputTarget,
                            PRendering::PTexture2D* inputTexture, PRendering::PTexture2D*, PRendering::PTexture2D*)
{
    // Logged before renderInOrder, so the entry is there even if the callback never runs; m_draws
    // counts callback runs only.
    if (m_log)
        m_log->push_back({this, outputTarget, inputTexture});
    return renderInOrder(inputTexture, [this] {
        ++m_draws;
        return m_drawResult;
    });
}

} // namespace Plinth::Testing
