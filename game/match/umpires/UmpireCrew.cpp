/*
 * Builds the umpires of one crew from a database query and gives them shared materials and a
 * shared voice set. loadResources makes the materials first and then sends the query, whose answer
 * arrives in createUmpires. That order matters, because each umpire is handed the material
 * pointers when it is created. The services must be set before loading, as the cluster, the save
 * and the umpire entities all come from them.
 */
#include "game/match/umpires/UmpireCrew.h"

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/characters/CharacterMaterials.h"
#include "game/graphics/MaterialParameters.h"
#include "game/match/umpires/UmpireSim.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sUmpireCrewClass,
                        Plinth::PCompiledClassDescriptor<UmpireCrew, Game::SimulationLogic>("UmpireCrew"));

using Plinth::PResult;

// The join returns no rows for a crew missing from umpire_team, and without an ORDER BY the row
// order is the database's own.
const char* const UmpireCrew::kCrewQuery =
    " SELECT umpires.* FROM umpires, umpire_team  WHERE umpires.umpireTeamID = umpire_team.ID  AND umpire_team.ID = :1 ";

namespace {

constexpr uint32_t kLinearFilter = 1;
constexpr uint32_t kClamp = 2;

} // namespace

UmpireCrew::UmpireCrew() : UmpireCrew(1) {}

UmpireCrew::UmpireCrew(uint32_t umpireTeamId) : mUmpireTeamId(umpireTeamId) {}

UmpireCrew::~UmpireCrew() = default;

// The result of createMaterials is not needed to go on: the query is sent even when a material
// failed. Without an owner, entity, database component or save there is no query and the crew
// stays empty.
void UmpireCrew::loadResources()
{
    createMaterials();
    const Game::SimulationComponent* owner = getOwner();
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    Game::DbComponent* database = entity ? Game::findComponent<Game::DbComponent>(*entity) : nullptr;
    if (database && mServices.mSave)
        database->query(*mServices.mSave, kCrewQuery, Game::DbValue(mUmpireTeamId), &UmpireCrew::createUmpires, this);
}

PResult UmpireCrew::createMaterials()
{
    // The setters refuse once the device's sampler exists; a crew made again keeps its sampler.
    mShadowSampler.setMinFilter(kLinearFilter);
    mShadowSampler.setMagFilter(kLinearFilter);
    mShadowSampler.setWrapS(kClamp);
    mShadowSampler.setWrapT(kClamp);
    // The sampler is already set up by now, even when there is no cluster to make materials in.
    Plinth::PCluster* cluster = mServices.mFactory ? mServices.mFactory->getCluster() : nullptr;
    if (!cluster)
        return Plinth::PE_NOT_INITIALISED;
    PResult result = Plinth::PE_OK;
    // Parameters are set only on a material that was made. A failed hat does not stop the mask,
    // and if both fail the mask's result is the one returned.
    if (const PResult hat = createEffectMaterial(kHatEffect, *cluster, mHatMaterial); hat != Plinth::PE_OK) {
        result = hat;
    } else {
        setMaterialFloats(*mHatMaterial, "MaterialDiffuse", {1.0f});
        setMaterialFloats(*mHatMaterial, "MaterialColour", {0.1f, 0.1f, 0.1f, 0.0f});
        Graphics::setShaderParameterFromAsset(*mHatMaterial, "TextureSampler", "harvo/media/maps/character/Gear01.png",
                                              nullptr);
        setMaterialFloats(*mHatMaterial, "AtlasParams", {0.0f, 0.0f, 0.0f, 0.0f});
        Graphics::setShaderParameterFromAsset(*mHatMaterial, "SecondTextureSampler",
                                              "harvo/media/maps/teams/TeamLogosMicro.dds", nullptr);
        Graphics::SetShaderSamplerByName(*mHatMaterial, "ShadowMapSampler", &mShadowSampler);
    }
    if (const PResult mask = createEffectMaterial(kMaskEffect, *cluster, mMaskMaterial); mask != Plinth::PE_OK) {
        result = mask;
    } else {
        setMaterialFloats(*mMaskMaterial, "MaterialDiffuse", {1.0f});
        setMaterialFloats(*mMaskMaterial, "MaterialColour", {0.05f, 0.05f, 0.05f, 1.0f});
        setMaterialFloats(*mMaskMaterial, "Shininess", {8.0f});
        setMaterialFloats(*mMaskMaterial, "SpecularPower", {32.0f});
        setMaterialFloats(*mMaskMaterial, "FresnelPower", {5.0f});
        Graphics::SetShaderSamplerByName(*mMaskMaterial, "ShadowMapSampler", &mShadowSampler);
    }
    return result;
}

// A row that fails is reported and skipped, so the list holds just the umpires that were attached
// to the owner and may be shorter than the result.
void UmpireCrew::createUmpires(const Game::DbQueryResult* result)
{
    if (!result || result->mResult != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to execute database query to obtain the umpire crew\n");
        return;
    }
    // Drawn after the failure check and before the loop, so a failed query leaves the shared
    // random state alone and the rows all get the same set.
    mVoiceSet = randomChoice(getGlobalRandomState(), kVoiceSetCount);
    Game::SimulationComponent* owner = getOwner();
    for (uint32_t row = 0; row < result->getRowCount(); ++row) {
        const auto id = uint32_t(result->getValue(row, "ID").getInt64());
        UmpireSim* umpire = createUmpireEntity(mServices, mVoiceSet, id, mHatMaterial, mMaskMaterial);
        if (!umpire || !owner || owner->addChild(*umpire->getOwner()) != Plinth::PE_OK) {
            Plinth::PError::report(Plinth::PChannel::Error, "Failed to create umpire %u\n", id);
            continue;
        }
        mUmpires.push_back(umpire);
    }
}

} // namespace Vornak::dov
