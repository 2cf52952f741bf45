/*
 * Holds a light's defaults and setters and the arithmetic that turns its ranges and cone angles
 * into linear terms for shaders. The setters store raw values and no term is cached, so the
 * coefficients are worked out from the current members at each call. The address in the type
 * pointer decides which terms are computed.
 */
#include "engine/rendering/instances/PLight.h"

#include <cmath>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCaster_local.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(s_lightDescriptor, PCompiledClassDescriptor<PLight>("PLight"));

namespace {

// The cone ramp runs from just inside the inner edge to just outside the outer one.
constexpr double kConeAngleMargin = 0.000001;
// The cosine span of a hard cone edge.
constexpr float kHardConeEdge = 0.00001f;

float coneCosine(double angle) { return float(std::cos(angle)); }

} // namespace

// The type points at the static Point object from the start, so a new light can be compared by
// address at once.
PLight::PLight()
    : m_color(0.5f, 0.5f, 0.5f, 1.0f), m_lightType(&PLightType::getBuiltIn(PLightType::BuiltIn::Point))
{
}

void PLight::setColorRGBA(float red, float green, float blue, float alpha) { m_color = Vector4(red, green, blue, alpha); }

// Neither branch puts the inner angle above the outer. Falloff 1.0 with penumbra 0.2 gives inner
// 0.5 and outer 0.6; with penumbra -0.2 it gives inner 0.4 and outer 0.5.
void PLight::setConeAnglesFromFalloffAndPenumbra(float falloff, float penumbra)
{
    const float half = falloff * 0.5f;
    const float halfPenumbra = penumbra * 0.5f;
    if (halfPenumbra > 0.0f) {
        m_innerConeAngle = half;
        m_outerConeAngle = half + halfPenumbra;
    } else {
        m_innerConeAngle = half + halfPenumbra;
        m_outerConeAngle = half;
    }
}

void PLight::setConeAnglesFromFalloffAndPenumbraFromAnimation(const Vector4* angles)
{
    if (angles)
        setConeAnglesFromFalloffAndPenumbra(angles->getX(), angles->getY());
}

void PLight::setRange(float inner, float outer)
{
    m_innerRange = inner;
    m_outerRange = outer;
}

PCombinedLightCoefficients PLight::computeCombinedLightCoefficients() const
{
    PCombinedLightCoefficients result = {0.0f, 1.0f, 0.0f, 1.0f};
    const PLightType* spot = &PLightType::getBuiltIn(PLightType::BuiltIn::Spot);
    if (m_lightType == spot || m_lightType == &PLightType::getBuiltIn(PLightType::BuiltIn::Point)) {
        // The terms are linear in squared distance, so the ranges are squared too. Inner 1 and
        // outer 3 give span 8, a1 = -0.125 and a0 = 1.125, which is 1 at d^2 = 1 and 0 at d^2 = 9.
        // The default outer range squares to infinity, which makes both quotients zero and so
        // leaves no fade.
        const float r0 = m_innerRange * m_innerRange;
        // The span is tested as well as the ranges, because unequal ranges can have equal squares,
        // as -2 and 2 do.
        const float span = m_outerRange * m_outerRange - r0;
        // Equal ranges leave no distance to fade over: the light keeps full strength up to its
        // range, as one without fall-off does, rather than handing shaders infinities.
        if (m_innerRange != m_outerRange && span != 0.0f) {
            result.m_attenuation1 = -1.0f / span;
            result.m_attenuation0 = 1.0f + r0 / span;
        }
    }
    if (m_lightType == spot) {
        // The margin is applied in double, before the cosine is rounded to float.
        const float inner = coneCosine(double(m_innerConeAngle) - kConeAngleMargin);
        float outer = coneCosine(double(m_outerConeAngle) + kConeAngleMargin);
        // A cone without penumbra (equal cosines, as both angles 0 give) has no angle to fade
        // over: its edge becomes a steep but finite ramp instead of infinite terms.
        if (outer == inner)
            outer = inner - kHardConeEdge;
        // Cosine falls as the angle grows, so the difference is negative and the slope positive.
        // Cosines 0.9 inner and 0.8 outer give s1 = 10 and s0 = -8: 1 at the inner edge, 0 at the
        // outer. With both cosines 1, the hard edge gives a slope of about 100000.
        result.m_spot1 = -1.0f / (outer - inner);
        result.m_spot0 = outer / (outer - inner);
    }
    return result;
}

void PLight::reflectRegister()
{
    PClassDescriptor& d = s_lightDescriptor;
    constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
    bindMember<"m_color", &PLight::m_color>(d, kReadOnly);
    bindMember<"m_localToWorldMatrix", &PLight::m_localToWorldMatrix>(d, kReadOnly);
    bindMember<"m_shadowCaster", &PLight::m_shadowCaster>(d, kReadOnly);
    bindMember<"m_lightType", &PLight::m_lightType>(d, kReadOnly);
    bindMember<"m_innerConeAngle", &PLight::m_innerConeAngle>(d, kReadOnly);
    bindMember<"m_outerConeAngle", &PLight::m_outerConeAngle>(d, kReadOnly);
    bindMember<"m_intensity", &PLight::m_intensity>(d, kReadOnly);
    bindMember<"m_innerRange", &PLight::m_innerRange>(d, kReadOnly);
    bindMember<"m_outerRange", &PLight::m_outerRange>(d, kReadOnly);
    bindMember<"m_scatteringIntensity", &PLight::m_scatteringIntensity>(d, kReadOnly);
    bindMethod<"getLocalToWorldMatrix", &PLight::getLocalToWorldMatrix>(d);
    bindMethod<"setColorRGBA", &PLight::setColorRGBA>(d);
    bindMethod<"setInnerConeAngle", &PLight::setInnerConeAngle>(d);
    bindMethod<"setOuterConeAngle", &PLight::setOuterConeAngle>(d);
    bindMethod<"setConeAnglesFromFalloffAndPenumbra", &PLight::setConeAnglesFromFalloffAndPenumbra>(d);
    bindMethod<"setIntensity", &PLight::setIntensity>(d);
    bindMethod<"setRange", &PLight::setRange>(d);
    bindMethod<"setConeAnglesFromFalloffAndPenumbraFromAnimation",
               &PLight::setConeAnglesFromFalloffAndPenumbraFromAnimation>(d);
    bindMethod<"setScatteringIntensity", &PLight::setScatteringIntensity>(d);
    bindMethod<"setLocalToWorldMatrix", &PLight::setLocalToWorldMatrix>(d);
}

} // namespace Plinth::PRendering
