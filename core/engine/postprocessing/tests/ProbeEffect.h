#pragma once
// A public effect for the tests: it follows the base's render order, draws nothing, answers the
// result it is given, and logs each render, rebind and resize.
#include <vector>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth::Testing {

class ProbeEffect : public PPostProcessing::PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(ProbeEffect);

    struct Render {
        const ProbeEffect* m_effect;
        PRendering::PRenderTarget* m_output;
        PRendering::PTexture2D* m_input;
    };

    // Renders go to `log` when given, so that several effects share one.
    explicit ProbeEffect(std::vector<Render>* log = nullptr);

    PResult rebindMaterial() override;
    PResult resize(uint32_t width, uint32_t height) override;
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;

    std::vector<Render>* m_log;
    PResult m_drawResult = PE_OK;
    int m_rebinds = 0;
    int m_resizes = 0;
    int m_draws = 0;
};

} // namespace Plinth::Testing
