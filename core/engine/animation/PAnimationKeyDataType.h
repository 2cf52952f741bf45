#pragma once
// The kinds of value a channel animates ("Rotation", "CameraFov"...) and how many floats one key of
// each holds. The twenty static kinds take the dense indices 0 to 19 in table order, for good; the
// animation module enters them in its list when it starts. A kind is known by its address: the
// samplers treat the "Rotation" kind's keys as quaternions.
#include <cstdint>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth::PAnimation {

// The static kinds by dense index.
enum class PAnimationKeyType : uint8_t {
    Rotation,
    Translation,
    Scale,
    ShaderParameterF4,
    ShaderParameterF3,
    ShaderParameterF2,
    ShaderParameterF1,
    LightColor,
    LightIntensity,
    LightFalloffAndPenumbra,
    CameraFov,
    CameraXFov,
    CameraZNear,
    CameraZFar,
    CameraOrthographicSize,
    MorphTargetWeight,
    UserAttributeBool,
    UserAttributeInt,
    UserAttributeFloat,
    UserAttributeVector,
    Count,
};

// How a channel's keys are blended between two keys.
enum class PAnimationInterpolation : int32_t {
    Linear = 0,
    Quaternion = 1,
    Step = 2,
};

class PAnimationKeyDataType : public PNamedSemantic<PAnimationKeyDataType> {
public:
    // What tables kept per kind are sized by.
    static constexpr uint32_t kCount = uint32_t(PAnimationKeyType::Count);

    PAnimationKeyDataType(const char* name, uint32_t floatsPerKey, uint32_t index)
        : PNamedSemantic<PAnimationKeyDataType>(name, Unlisted{}), m_floatsPerKey(floatsPerKey), m_index(index)
    {
    }

    static PResult registerKeyDataType(PAnimationKeyDataType& entry) { return registerValue(entry); }
    static PResult unregisterKeyDataType(PAnimationKeyDataType& entry) { return unregisterValue(entry); }
    static PAnimationKeyDataType* getFirstKeyDataType() { return getFirst(); }

    // Enters the static kinds in index order, stopping at (and answering) the first failure; the
    // kinds entered before it stay.
    static PResult registerStaticTypes();
    static void unregisterStaticTypes();
    // The static kind of that index, listed or not; null from kCount on.
    static PAnimationKeyDataType* getByIndex(uint32_t index);
    static PAnimationKeyDataType& get(PAnimationKeyType type) { return *getByIndex(uint32_t(type)); }

    uint32_t getFloatsPerKey() const { return m_floatsPerKey; }
    uint32_t getIndex() const { return m_index; }

    uint32_t m_floatsPerKey;
    uint32_t m_index;
};

} // namespace Plinth::PAnimation

namespace Plinth {

// "PAnimationKeyDataType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PAnimation::PAnimationKeyDataType>();

} // namespace Plinth
