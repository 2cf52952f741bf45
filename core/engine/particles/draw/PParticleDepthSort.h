#pragma once
// The back-to-front order of a render record's particles, in a scratch array of the calling
// thread: 8 bytes per particle, grown to the largest count the thread has sorted, kept until the
// thread ends. Emitters filled on different threads never share it; one thread's next sort
// overwrites the order, so a caller uses it before it sorts again.
#include <cstdint>

namespace Plinth::PParticle {

struct PParticleGeomGenContext;

// Keys each particle by its position (the first three floats at `positionOffset`) along R x U,
// which points against the view, sorts ascending, so the farthest comes first, and packs the
// indices over the start of the scratch. Equal keys come in no fixed order. Null for no
// particles, or when the scratch cannot grow (the particles then draw in storage order).
const uint32_t* sortParticlesBackToFront(const PParticleGeomGenContext& record, uint32_t positionOffset);

} // namespace Plinth::PParticle
