#pragma once
// The match's visual effects, played from its host's effect manager. A host without one, a template
// that nothing loaded (null) and a spent pool all show nothing, without a word: the match plays on
// alike. A held effect is handed back with the graceful release or, when what it follows is about
// to go, killed; either way the holder forgets it at once, since a later spawn may reuse it.
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::Graphics {
class VfxInstance;
class VfxManager;
class VfxTemplate;
} // namespace Vornak::Graphics

namespace Vornak::dov {

// The template published under the name, found once by the caller when it loads; null for none.
const Graphics::VfxTemplate* findMatchEffect(const char* name);
// An effect that follows the matrix, which must outlive it or be let go first.
Graphics::VfxInstance* spawnMatchEffect(const Graphics::VfxTemplate* effect, const Plinth::PMatrix4x3& follow);
// A one-shot effect standing at the position along the direction, never held.
void spawnMatchEffectAt(const Graphics::VfxTemplate* effect, const Vectormath::Scalar::Aos::Vector3& position,
                        const Vectormath::Scalar::Aos::Vector3& direction);
// The held effect released (it finishes what it started) and the handle cleared; nothing for none.
void releaseMatchEffect(Graphics::VfxInstance*& effect);
// The held effect gone at once and the handle cleared; nothing for none.
void killMatchEffect(Graphics::VfxInstance*& effect);

} // namespace Vornak::dov
