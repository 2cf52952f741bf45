#pragma once
// What one animated value lands on: the kind of destination, its name (a member path, method,
// function, node or joint, or shader parameter), an array index, and the class (and possibly the
// object) that owns it. A target only names its destination; binds resolve it.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PClassDescriptor;
}

namespace Plinth::PRendering {
class PEffectVariant;
class PMaterial;
} // namespace Plinth::PRendering

namespace Plinth::PAnimation {

enum PAnimationChannelTargetType : int32_t {
    PE_ANIMATION_TARGET_NONE = 0,
    PE_ANIMATION_TARGET_SCENE = 1,
    PE_ANIMATION_TARGET_DATA_MEMBER = 2,
    PE_ANIMATION_TARGET_METHOD = 3,
    PE_ANIMATION_TARGET_FUNCTION = 4,
    PE_ANIMATION_TARGET_SHADER_PARAMETER = 5,
};

class PAnimationChannelTarget : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationChannelTarget);
    static void reflectRegister();

    // Owned by the root class, everything else empty.
    PAnimationChannelTarget();
    // The name is copied into owned text (null when that fails).
    PAnimationChannelTarget(const PAnimationChannelTarget& other) = default;
    PAnimationChannelTarget& operator=(const PAnimationChannelTarget& other) = default;

    // Equal members and equal name texts.
    bool operator==(const PAnimationChannelTarget& other) const;

    // The setters copy the name, then set the target: PE_NULL_POINTER for no name and
    // PE_OUT_OF_MEMORY when the copy cannot be made, both leaving the target as it was. A name the
    // class does not register is reported, and the target set all the same.
    // A member path: components separated by '.', each a member of the previous one's class.
    PResult setDataMemberTarget(const PClassDescriptor* classDescriptor, PBase* object, const char* memberPath,
                                uint32_t index);
    PResult setDataMemberTarget(const PClassDescriptor* instanceClass, PBase* instance, const PClassDescriptor* baseClass,
                                PBase* base, const char* memberPath, uint32_t index);
    // A method or static function of the class or an ancestor.
    PResult setMethodTarget(const PClassDescriptor* classDescriptor, PBase* object, const char* methodName,
                            uint32_t index);
    PResult setFunctionTarget(const PClassDescriptor* classDescriptor, PBase* object, const char* functionName,
                              uint32_t index);
    // A node or joint of that name; for scene nodes only the part before the first '#' counts.
    PResult setSceneTarget(const PClassDescriptor* nodeClass, const char* nodeName);
    // A parameter in a material's parameter buffer, named as its effect variant names it. Given the
    // material, the target keeps it with its variant; given only a variant, the bind supplies the
    // material. Names are not checked: a variant's parameters are not reflected members.
    PResult setShaderParameterTarget(PRendering::PMaterial* material, const char* parameterName, uint32_t index);
    PResult setShaderParameterTarget(PRendering::PEffectVariant* effectVariant, const char* parameterName,
                                     uint32_t index);

    const PClassDescriptor& getTargetObjectType() const { return *m_instanceObjectType; }
    const PClassDescriptor* getTargetBaseObjectType() const { return m_baseObjectType; }
    // Null when unset.
    const char* getTargetName() const { return m_name.getText(); }
    uint32_t getTargetIndex() const { return m_index; }

    const PClassDescriptor* m_instanceObjectType;
    // At its reflected address; null when the bind supplies the object.
    PBase* m_instanceObject = nullptr;
    const PClassDescriptor* m_baseObjectType = nullptr;
    PBase* m_baseObject = nullptr;
    int32_t m_type = PE_ANIMATION_TARGET_NONE;
    PString m_name;
    uint32_t m_index = 0;

private:
    PResult setTarget(PAnimationChannelTargetType type, const PClassDescriptor* instanceClass, PBase* instance,
                      const PClassDescriptor* baseClass, PBase* base, const char* name, uint32_t index);
};

} // namespace Plinth::PAnimation
