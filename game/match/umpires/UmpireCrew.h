#pragma once
// The match's umpire crew: the two materials its umpires share (the base umpires' hat, the
// home-plate umpire's mask) and the umpires themselves, one entity each, made as the crew query
// answers. The whole crew speaks with one voice set, drawn once from the shared counter.
#include <cstdint>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "game/SimulationLogic.h"
#include "game/match/setup/MatchEntities.h"

namespace Plinth::PRendering {
class PMaterial;
}
namespace Vornak::Game {
class DbQueryResult;
}

namespace Vornak::dov {

class UmpireSim;

class UmpireCrew : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(UmpireCrew);

    // The umpires of one crew; :1 is the crew.
    static const char* const kCrewQuery;
    static constexpr const char* kHatEffect = "harvo/media/shaders/Hat.fx";
    static constexpr const char* kMaskEffect = "harvo/media/shaders/CatcherMask.fx";
    static constexpr uint32_t kVoiceSetCount = 4;

    // Crew 1.
    UmpireCrew();
    explicit UmpireCrew(uint32_t umpireTeamId);
    ~UmpireCrew() override;

    // The materials (a missing effect is reported and leaves its material out), then the crew query
    // on the entity's database component.
    void loadResources() override;

    // Given before the entity is wired: where the umpires are made and what their queries read.
    void setServices(const MatchServices& services) { mServices = services; }

    // The shadow-map sampler, then the hat and mask materials in the factory's cluster from their
    // published effects. PE_NOT_FOUND when an effect is missing (the other is still made),
    // PE_OUT_OF_MEMORY when a material cannot be had.
    Plinth::PResult createMaterials();
    // One voice set for the whole crew, then one umpire per row, each a child of the crew's actor.
    void createUmpires(const Game::DbQueryResult* result);

    uint32_t getUmpireTeamId() const { return mUmpireTeamId; }
    uint32_t getVoiceSet() const { return mVoiceSet; }
    const std::vector<UmpireSim*>& getUmpires() const { return mUmpires; }
    Plinth::PRendering::PMaterial* getHatMaterial() const { return mHatMaterial; }
    Plinth::PRendering::PMaterial* getMaskMaterial() const { return mMaskMaterial; }
    const Plinth::PRendering::PSamplerState& getShadowSampler() const { return mShadowSampler; }

private:
    uint32_t mUmpireTeamId;
    uint32_t mVoiceSet = 0;
    MatchServices mServices;
    Plinth::PRendering::PMaterial* mHatMaterial = nullptr;
    Plinth::PRendering::PMaterial* mMaskMaterial = nullptr;
    Plinth::PRendering::PSamplerState mShadowSampler;
    std::vector<UmpireSim*> mUmpires;
};

} // namespace Vornak::dov
