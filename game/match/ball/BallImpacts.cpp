/*
 * Turns an impact's surface number and strength into an effect template through one flat array,
 * filled from a constant list of names when CollisionMatrixDefault is initialised and freed at its
 * release. Names are resolved only during the fill, so a lookup is plain indexing and finds
 * nothing before it. Sounds need no such preparation: their list is searched directly, and the
 * index found is played in a separate call through the match's audio.
 */
#include "game/match/ball/BallImpacts.h"

#include <memory>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/audio/AudioSystem.h"
#include "game/match/setup/MatchEffects.h"
#include "game/match/setup/MatchHost.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sCollisionMatrixDefaultClass,
                        Plinth::PCompiledClassDescriptor<CollisionMatrixDefault, Game::SimulationLogic>(
                            "CollisionMatrixDefault"));

namespace {

struct ImpactEffectEntry {
    // Null when the name resolved to nothing.
    const Graphics::VfxTemplate* mTemplate;
    bool mSet;
};

struct ImpactEffectRow {
    uint32_t mSurface;
    const char* mLevels[4]; // levels 4, 3, 2, 1
};

constexpr ImpactEffectRow kImpactEffects[] = {
    {0, {"BallDefault", "BallDefault", "BallDefault", nullptr}},
    {11, {"BallGrassLg", "BallGrassMd", "BallGrassSm", "BallGrassRoll"}},
    {12, {"BallDirtLg", "BallDirtMd", "BallDirtSm", "BallDirtRoll"}},
    {18, {"BallDirtLg", "BallDirtMd", "BallDirtSm", "BallDirtRoll"}},
};

struct SurfaceSound {
    uint32_t mSurface;
    uint32_t mSound;
};

constexpr SurfaceSound kSurfaceSounds[] = {
    {8, 122},  {15, 122}, {10, 120}, {11, 118}, {12, 117}, {18, 117},
    {13, 121}, {14, 126}, {16, 125}, {17, 123}, {19, 127}, {34, 124},
};

std::unique_ptr<ImpactEffectEntry[]>& impactTable()
{
    static std::unique_ptr<ImpactEffectEntry[]> table;
    return table;
}

const Graphics::VfxTemplate* entryEffect(uint32_t surface, uint32_t level)
{
    if (surface >= kImpactSurfaceCount)
        return nullptr;
    // Surface 11 at level 3 is entry 11 * 7 + 3 = 80. Neither the level nor the table's existence
    // is checked here, so the caller must see to both.
    const ImpactEffectEntry& entry = impactTable()[surface * kImpactLevelCount + level];
    return entry.mSet ? entry.mTemplate : nullptr;
}

} // namespace

void CollisionMatrixDefault::initialise() { buildImpactEffectTable(); }

void CollisionMatrixDefault::release() { releaseImpactEffectTable(); }

void buildImpactEffectTable()
{
    // Every entry starts zeroed, so whatever the list leaves out reads as not set.
    impactTable() = std::make_unique<ImpactEffectEntry[]>(kImpactSurfaceCount * kImpactLevelCount);
    for (const ImpactEffectRow& row : kImpactEffects) {
        for (uint32_t column = 0; column < 4; ++column) {
            // Columns run from the strongest level down: column 1 lands at level 3. A null name
            // leaves its entry unset, as for level 1 of surface 0.
            if (row.mLevels[column])
                impactTable()[row.mSurface * kImpactLevelCount + 4 - column] = {findMatchEffect(row.mLevels[column]),
                                                                                 true};
        }
    }
}

void releaseImpactEffectTable() { impactTable().reset(); }

const Graphics::VfxTemplate* findImpactEffect(uint32_t surface, float strength)
{
    const uint32_t level = strength > 2.0f ? 4 : strength > 1.0f ? 3 : strength > 0.1f ? 2 : strength > 0.01f ? 1 : 0;
    if (level == 0 || !impactTable())
        return nullptr;
    if (const Graphics::VfxTemplate* effect = entryEffect(surface, level))
        return effect;
    // Surface 13 has no row, so strength 1.5 ends at the BallDefault entry; strength 0.05 is level
    // 1, which surface 0 lacks too, and gives null.
    return entryEffect(0, level);
}

void spawnImpactEffect(uint32_t surface, const Vectormath::Scalar::Aos::Vector3& position,
                       const Vectormath::Scalar::Aos::Vector3& direction, float strength)
{
    spawnMatchEffectAt(findImpactEffect(surface, strength), position, direction);
}

uint32_t impactSoundOf(uint32_t surface)
{
    for (const SurfaceSound& sound : kSurfaceSounds) {
        if (sound.mSurface == surface)
            return sound.mSound;
    }
    // playSoundEffect does not treat 0 specially, so a caller that wants silence has to test for
    // it first.
    return 0;
}

void playSoundEffect(uint32_t index, const Vectormath::Scalar::Aos::Vector3& position, float velocity01)
{
    if (Audio::AudioSystem* audio = getMatchAudio())
        audio->playEventAt(int32_t(index), position, "Velocity", velocity01);
}

} // namespace Vornak::dov
