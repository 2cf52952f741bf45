#pragma once
// A light in the scene: colour, intensity, ranges and cone angles, the world matrix that places it,
// its shadow caster and its type. The light points at the matrix, the caster and the type without
// owning them. Scripts read every member and change the light through its setters, none of which
// checks or clamps a value.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {

class PWorldMatrix;

namespace PRendering {

class PLightType;
class PShadowCaster;

// The per-light terms from which shaders build attenuation (a1 d^2 + a0: 1 at the inner range, 0 at
// the outer) and the spot cone (s1 cos + s0: 1 at the inner angle, 0 at the outer).
struct PCombinedLightCoefficients {
    float m_attenuation1;
    float m_attenuation0;
    float m_spot1;
    float m_spot0;
};

class PLight : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PLight);

    // A grey point light (0.5, 0.5, 0.5, 1) of intensity 1, outer cone pi/8 and no fall-off.
    PLight();

    PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }
    void setLocalToWorldMatrix(PWorldMatrix* matrix) { m_localToWorldMatrix = matrix; }
    void setColorRGBA(float red, float green, float blue, float alpha);
    void setInnerConeAngle(float angle) { m_innerConeAngle = angle; }
    void setOuterConeAngle(float angle) { m_outerConeAngle = angle; }
    // Half the falloff is the inner angle and half the penumbra widens it to the outer one; a
    // penumbra that is not positive narrows the inner angle instead.
    void setConeAnglesFromFalloffAndPenumbra(float falloff, float penumbra);
    // Animation drives falloff and penumbra through x and y; nothing for a null vector.
    void setConeAnglesFromFalloffAndPenumbraFromAnimation(const Vectormath::Scalar::Aos::Vector4* angles);
    void setIntensity(float intensity) { m_intensity = intensity; }
    void setRange(float inner, float outer);
    void setScatteringIntensity(float intensity) { m_scatteringIntensity = intensity; }

    // Attenuation terms for point and spot lights and cone terms for spot lights; every other
    // type gets 0 and 1, a light that neither fades nor narrows.
    PCombinedLightCoefficients computeCombinedLightCoefficients() const;

    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector4 m_color;
    PWorldMatrix* m_localToWorldMatrix = nullptr;
    PShadowCaster* m_shadowCaster = nullptr;
    PLightType* m_lightType;
    float m_innerConeAngle = 0.0f;
    float m_outerConeAngle = 0.39269909f;
    float m_intensity = 1.0f;
    float m_innerRange = 0.0f;
    float m_outerRange = 3.4028235e38f; // the largest float: no fall-off
    float m_scatteringIntensity = 0.0f;
};

} // namespace PRendering

} // namespace Plinth
