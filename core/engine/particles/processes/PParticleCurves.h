#pragma once
// The curves of the curve updates: four keys at the ages 0, T1, T2 and 1 (T1 and T2 clamped so that
// no slope divides by zero), a particle's age repeated m_repeatCount times per life and mapped onto
// the curve parameter u, then cubic Bernstein, piecewise linear or step over the keys. One pass per
// call covers a run of records; everything that depends only on the state is done once.
#include <cstdint>

namespace Plinth::PParticle {

struct PParticleSimulationContext;

namespace PParticleCurves {

enum class Method : int32_t { Bernstein = 0, Linear = 1, Step = 2 };

// Maps an age onto the curve parameter: [0, T1] onto [0, 1/3], [T1, T2] onto [1/3, 2/3], [T2, 1]
// onto [2/3, 1].
class TimeTable {
public:
    TimeTable(float time1, float time2);

    // The parameter u of the repeated age.
    float parameter(float age, float repeatCount) const;

    float m_time1;
    float m_time2;
    float m_slopes[3];
    float m_offsets[3];
};

// A curve of N floats per key; the envelope forms blend curve A to curve B by the particle's
// interpolator float `select` (above 3 reads float 3).
struct Curve {
    const float* m_keysA[4];
    const float* m_keysB[4];
    float m_repeatCount;
    int32_t m_method;
    float m_time1;
    float m_time2;
    uint32_t m_select;
};

// Writes the curve's value of every live record into float `targetFloat` on of the element at
// offsets[1]; the age comes from the element at offsets[0], the blend from offsets[2]. Wrapped
// values are kept in [0, 2 pi].
template <uint32_t N, bool Envelope, bool Wrap>
void runCurve(PParticleSimulationContext& context, const uint8_t* offsets, uint32_t targetFloat, const Curve& curve);

// Adds or takes 2 pi until the angle lies in [0, 2 pi]; a far angle is first reduced by fmod, so
// that no value loops for ever.
float wrapAngle(float angle);

} // namespace PParticleCurves

} // namespace Plinth::PParticle
