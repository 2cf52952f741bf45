/*
 * Evaluates keyed curves for a run of particle records. runCurve picks the method once and enters
 * the matching pass, which builds one TimeTable and then, record by record, turns the time floats
 * into an age, the age into u, and u into a value per component. Envelope passes evaluate a second
 * curve and blend the two, wrapped passes bring the result into one turn, and the value is then
 * stored. Nothing is kept between calls.
 */
#include "engine/particles/processes/PParticleCurves.h"

#include <cmath>

#include "engine/particles/types/PParticleContexts.h"

namespace Plinth::PParticle::PParticleCurves {

namespace {

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
constexpr float kTwoPi = 6.2831855f;

template <Method M>
float evaluate(float u, float k0, float k1, float k2, float k3)
{
    if constexpr (M == Method::Linear) {
        if (u < kThird) {
            float g = 3.0f * u;
            // A negative age gives a negative u, which is held at k0 here.
            if (!(g > 0.0f))
                g = 0.0f;
            return k0 + (k1 - k0) * g;
        }
        if (u < kTwoThirds)
            return k1 + (k2 - k1) * (3.0f * (u - kThird));
        float g = 3.0f * (u - kTwoThirds);
        // The negated test also catches NaN: a NaN u fails both comparisons above, lands here and
        // gives k3.
        if (!(g < 1.0f))
            g = 1.0f;
        return k2 + (k3 - k2) * g;
    } else if constexpr (M == Method::Step) {
        (void)k3;
        // Each key holds for a third of u and k3 is not used: u = 0.9 gives k2.
        return u < kThird ? k0 : u < kTwoThirds ? k1 : k2;
    } else {
        // The curve meets k0 and k3 at its ends, while k1 and k2 just pull it: keys 0, 1, 1, 0
        // give 0.75 at u = 0.5.
        const float w = 1.0f - u;
        return w * w * w * k0 + 3.0f * w * w * u * k1 + 3.0f * w * u * u * k2 + u * u * u * k3;
    }
}

template <uint32_t N, bool Envelope, bool Wrap, Method M>
void pass(PParticleSimulationContext& context, const uint8_t* offsets, uint32_t targetFloat, const Curve& curve)
{
    const TimeTable times(curve.m_time1, curve.m_time2);
    const uint32_t select = curve.m_select < 3 ? curve.m_select : 3;
    uint8_t* record = context.m_particleData;
    for (uint32_t i = 0; i < context.m_population; ++i, record += context.m_stride) {
        const float* state = reinterpret_cast<const float*>(record + offsets[0]);
        float* target = reinterpret_cast<float*>(record + offsets[1]) + targetFloat;
        // Float 8 times float 9 is the share of life left: 1.5 and 0.5 give 0.75, so the age is
        // 0.25.
        const float u = times.parameter(1.0f - state[8] * state[9], curve.m_repeatCount);
        for (uint32_t c = 0; c < N; ++c) {
            const float* const* a = curve.m_keysA;
            float value = evaluate<M>(u, a[0][c], a[1][c], a[2][c], a[3][c]);
            if constexpr (Envelope) {
                const float* const* b = curve.m_keysB;
                const float k = reinterpret_cast<const float*>(record + offsets[2])[select];
                // The blend comes before the wrap, so angles mix as plain numbers: 6.0 and 0.2 at
                // k = 0.5 give 3.1. k is not clamped.
                value = value + (evaluate<M>(u, b[0][c], b[1][c], b[2][c], b[3][c]) - value) * k;
            }
            if constexpr (Wrap)
                value = wrapAngle(value);
            target[c] = value;
        }
    }
}

} // namespace

TimeTable::TimeTable(float time1, float time2)
{
    float t1 = time1 < 0.997f ? time1 : 0.997f;
    if (t1 < 0.001f)
        t1 = 0.001f;
    const float t2 = time2 < 0.999f ? time2 : 0.999f;
    m_time1 = t1;
    // Keeps the middle interval at least about 0.001 wide: times 0.5 and 0.5 become 0.5 and 0.501.
    m_time2 = t1 + 0.001f > t2 ? t1 + 0.001f : t2;
    m_slopes[0] = kThird / m_time1;
    m_offsets[0] = 0.0f;
    m_slopes[1] = kThird / (m_time2 - m_time1);
    m_offsets[1] = kThird - m_slopes[1] * m_time1;
    m_slopes[2] = kThird / (1.0f - m_time2);
    m_offsets[2] = kTwoThirds - m_slopes[2] * m_time2;
}

float TimeTable::parameter(float age, float repeatCount) const
{
    // Keeps the fraction of the repeated age: age 0.75 played twice is 1.5, hence 0.5. A whole
    // product gives 0, the start of the curve.
    const float f = float(std::fmod(double(age * repeatCount), 1.0));
    const int interval = f <= m_time1 ? 0 : f <= m_time2 ? 1 : 2;
    return m_slopes[interval] * f + m_offsets[interval];
}

float wrapAngle(float angle)
{
    // For a huge float, adding 2 pi rounds away to nothing, so the loops below could not finish.
    // fmod keeps the sign, which leaves at most one turn to add.
    if (std::fabs(angle) > 4.0f * kTwoPi)
        angle = std::fmod(angle, kTwoPi);
    while (angle < 0.0f)
        angle += kTwoPi;
    while (angle > kTwoPi)
        angle -= kTwoPi;
    return angle;
}

template <uint32_t N, bool Envelope, bool Wrap>
void runCurve(PParticleSimulationContext& context, const uint8_t* offsets, uint32_t targetFloat, const Curve& curve)
{
    switch (Method(curve.m_method)) {
    case Method::Linear: pass<N, Envelope, Wrap, Method::Linear>(context, offsets, targetFloat, curve); break;
    case Method::Step: pass<N, Envelope, Wrap, Method::Step>(context, offsets, targetFloat, curve); break;
    default: pass<N, Envelope, Wrap, Method::Bernstein>(context, offsets, targetFloat, curve); break;
    }
}

// The template body is visible in this source alone, so a new combination of arguments needs its
// own line here to link.
template void runCurve<1, false, false>(PParticleSimulationContext&, const uint8_t*, uint32_t, const Curve&);
template void runCurve<1, true, false>(PParticleSimulationContext&, const uint8_t*, uint32_t, const Curve&);
template void runCurve<1, false, true>(PParticleSimulationContext&, const uint8_t*, uint32_t, const Curve&);
template void runCurve<1, true, true>(PParticleSimulationContext&, const uint8_t*, uint32_t, const Curve&);
template void runCurve<4, false, false>(PParticleSimulationContext&, const uint8_t*, uint32_t, const Curve&);
template void runCurve<4, true, false>(PParticleSimulationContext&, const uint8_t*, uint32_t, const Curve&);

} // namespace Plinth::PParticle::PParticleCurves
