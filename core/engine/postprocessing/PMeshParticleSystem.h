#pragma once
// Particles scattered over the surface of a skinned mesh instance and kept on its skeleton. A build
// spreads a fixed number of particles over the mesh's triangles by area, at reproducible random
// points, each with its bind-pose position, texture coordinate and four bone influences; each frame
// updateSkinMatrices recomputes the joint matrices and this and the previous frame's skinning
// matrices, from which a shader places each particle and its motion. A post effect that draws
// nothing in a chain: nothing in the game builds one yet.
//
// Bounds: at most kMaxSkinBones skin bones and kMaxJoints joints fit the fixed matrix tables; a
// larger mesh, or a bone palette naming a bone or joint outside the mesh, is refused before anything
// is written.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Plinth::PPostProcessing {

class PMeshParticleSystemBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshParticleSystemBase);

    static constexpr uint32_t kMaxSkinBones = 64;
    // Entry 0 of the joint matrices is the root, so one joint fewer than skin bones fits.
    static constexpr uint32_t kMaxJoints = kMaxSkinBones - 1;

    PMeshParticleSystemBase() = default;
    // The particle arrays free their own storage.
    ~PMeshParticleSystemBase() override = default;

    // `particleCount` particles over the instance's triangles. PE_INVALID_ARGUMENT, nothing changed,
    // for a mesh beyond the tables; PE_INVALID_ARGUMENT also when the triangles give no particle to
    // start from (a mesh without triangles and a count above 0) or an index names no vertex of its
    // segment; PE_OUT_OF_MEMORY when storage cannot be had; an index block's mapping error. Every
    // failure past the first check leaves the system empty (no particles, no instance).
    PResult buildFromMesh(PRendering::PMeshInstance& meshInstance, uint32_t particleCount);
    // The built instance's pose into the joint matrices and its skinning matrices, the ones before
    // kept as the previous frame's; nothing before a build.
    void updateSkinMatrices();
    // The system's material of the variant in the cluster, with its three parameters found and
    // "ParticleColorScale" set to white. PE_NOT_INITIALISED while m_attachGuard is null;
    // PE_OUT_OF_MEMORY without a material; PE_OUT_OF_RANGE when the scale does not fit the buffer.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // Frees the five particle arrays and leaves them empty.
    void clearParticles();

    // Bone i of a particle is byte i of its bone word.
    static uint32_t boneOf(uint32_t bones, uint32_t i) { return (bones >> (8 * i)) & 0xFFu; }

    Vectormath::Scalar::Aos::Matrix4 m_jointMatrices[kMaxSkinBones];
    Vectormath::Scalar::Aos::Matrix4 m_skinMatrices[kMaxSkinBones];
    Vectormath::Scalar::Aos::Matrix4 m_previousSkinMatrices[kMaxSkinBones];
    uint8_t m_skinBoneJoints[kMaxSkinBones] = {};
    PArray<Vectormath::Scalar::Aos::Vector4> m_particlePositions; // (x, y, z, 1) in the bind pose
    PArray<float, 16> m_particleTexCoords;                         // u, v per particle
    PArray<int32_t, 16> m_particleStates;                          // -1 once built
    PArray<Vectormath::Scalar::Aos::Vector4> m_particleWeights;    // descending, summing to 1
    PArray<uint32_t, 16> m_particleBones;                          // the skin bone of each weight
    uint32_t m_particleCount = 0;
    uint32_t m_skinMatrixCount = 0;
    PRendering::PMeshInstance* m_meshInstance = nullptr;
    // Must be set for attachMaterial to go on; nothing in the system sets it.
    const void* m_attachGuard = nullptr;
    PRendering::PMaterial* m_material = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorTextureParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_meshColorTextureParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_particleColorScaleParameter = nullptr;
    PRendering::PTexture2D* m_meshColorTexture = nullptr;

private:
    // Sizes the five arrays for `count` particles, their contents not kept.
    PResult sizeParticles(uint32_t count);
    void copyParticle(uint32_t from, uint32_t to);
    void swapParticles(uint32_t a, uint32_t b);
    // Empties what a failed build wrote and answers its error.
    PResult abandonBuild(PResult error);
};

class PMeshParticleSystemD3D11 : public PMeshParticleSystemBase {
public:
    PMeshParticleSystemD3D11() = default;
    ~PMeshParticleSystemD3D11() override = default;
};

} // namespace Plinth::PPostProcessing
