#pragma once
// What a ball's impact shows and sounds like. The process-wide impact-effect table, filled by
// CollisionMatrixDefault, picks an effect by surface and strength, falling back to the default
// surface's; the surface sounds are indices of the application's sound-effect bank, heard through
// the match host's audio. The table's effects are the templates its names resolve to when it is
// filled; an impact's effect plays once where the impact was.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/SimulationLogic.h"

namespace Vornak::Graphics {
class VfxTemplate;
}

namespace Vornak::dov {

constexpr uint32_t kImpactSurfaceCount = 38;
constexpr uint32_t kImpactLevelCount = 7;

class CollisionMatrixDefault : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(CollisionMatrixDefault);

    // The table for the process; a second instance's initialise replaces it.
    void initialise() override;
    void release() override;
};

// Frees any table, then fills a new one: 38 surfaces of 7 strength levels, each name resolved to the
// template loaded under it (an entry whose name resolves to nothing stays set, without a template).
void buildImpactEffectTable();
void releaseImpactEffectTable();
// The effect of an impact: level 4 above strength 2, 3 above 1, 2 above 0.1, 1 (rolling) above
// 0.01, then the surface's entry of that level or else the default surface's; null without a
// table, a level or an effect.
const Graphics::VfxTemplate* findImpactEffect(uint32_t surface, float strength);
// The impact's effect at the position, along the direction; nothing without one.
void spawnImpactEffect(uint32_t surface, const Vectormath::Scalar::Aos::Vector3& position,
                       const Vectormath::Scalar::Aos::Vector3& direction, float strength);

// The sound a ball makes on the surface; 0 for a surface that makes none.
uint32_t impactSoundOf(uint32_t surface);
// The sound of that index of the application's sound-effect bank at the position, with its
// "Velocity" parameter; nothing without the host's audio.
void playSoundEffect(uint32_t index, const Vectormath::Scalar::Aos::Vector3& position, float velocity01);

} // namespace Vornak::dov
