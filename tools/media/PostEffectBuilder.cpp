/*
 * Turns a level's "post_effects" sequence into reflected effect objects held, in order, by one
 * manager in the cluster. buildPostEffects checks the list, registers the studio's classes and
 * sizes the manager's array; describePostEffect then makes one object per entry, and writeMember
 * fills its members through reflection. Registration has to come before the first entry is read,
 * because entries name their classes as text. A refusal travels up as null or false, and the first
 * one ends the build.
 */
#include "MediaBuilders.h"

#include <string>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/graphics/ColorCorrection.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using Plinth::PPostProcessing::PPostEffectBase;

namespace {

// One member of the effect by its reflected name: a flag, a number, four numbers (a colour), an
// asset a dependency publishes (by its name) for a pointer member, or for the effect material also a
// material described in place.
bool writeMember(MediaSource& source, const YAML::Node& name, const YAML::Node& value, PBase& effect,
                 const PClassDescriptor& effectClass, MediaCluster& cluster)
{
    // A YAML key may itself be a sequence or a map; such a key skips the lookup and is refused
    // with the unknown names. Array members are refused too, since the code below writes a single
    // value at the member's address.
    const PClassDataMember* member = name.IsScalar() ? effectClass.findDataMember(name.Scalar().c_str()) : nullptr;
    if (!member || member->getArrayKind() != 0)
        return source.refuse(name, "\"" + name.Scalar() + "\" is no reflected member of " + effectClass.getName());
    // The address carries no type, so each cast below is valid only because the member's type was
    // compared first.
    void* address = member->getAddress(&effect);
    // For a pointer member, m_type describes the class pointed to. A map is accepted only when
    // that class is exactly PMaterial; a member pointing to any other class, even one derived from
    // it, has to name a published asset.
    if (member->isHeldThroughPointer()) {
        const PClassDescriptor* assetClass = member->m_type->asClassDescriptor();
        PBase* asset = nullptr;
        if (value.IsMap() && assetClass == &getClassDescriptorFor<PRendering::PMaterial>())
            asset = describeMaterial(source, value, cluster);
        else if (value.IsScalar() && assetClass)
            asset = findPublished(value.Scalar(), *assetClass);
        // One check covers a value of the wrong form, a name nobody publishes and a material that
        // could not be described. The word "asset" stands in when the pointed-to type has no class
        // descriptor to name.
        if (!asset)
            return source.refuse(value, "no dependency publishes the " +
                                            std::string(assetClass ? assetClass->getName() : "asset") + " named");
        *static_cast<void**>(address) = asset;
        return true;
    }
    using Vectormath::Scalar::Aos::Vector4;
    // A sequence such as [1, 0.5, 0, 1] is read whole into a local array first, so a bad element
    // leaves the member untouched.
    if (member->m_type->asClassDescriptor() == &getClassDescriptorFor<Vector4>() && value.IsSequence()) {
        float elements[4];
        if (!source.readFloats(value, elements))
            return false;
        *static_cast<Vector4*>(address) = Vector4(elements[0], elements[1], elements[2], elements[3]);
        return true;
    }
    // Types are matched exactly, without conversion between them. decode writes straight into the
    // member and reports whether the text fitted; on failure the remaining tests name other types,
    // so control falls to the refusal at the end. "abc" for a float member takes that path.
    const bool scalar = value.IsScalar();
    if (member->m_type == getTypeFor<bool>() && scalar && YAML::convert<bool>::decode(value, *static_cast<bool*>(address)))
        return true;
    if (member->m_type == getTypeFor<float>() && scalar &&
        YAML::convert<float>::decode(value, *static_cast<float*>(address)))
        return true;
    if (member->m_type == getTypeFor<uint32_t>() && scalar &&
        YAML::convert<uint32_t>::decode(value, *static_cast<uint32_t*>(address)))
        return true;
    if (member->m_type == getTypeFor<int32_t>() && scalar &&
        YAML::convert<int32_t>::decode(value, *static_cast<int32_t*>(address)))
        return true;
    return source.refuse(value, "\"" + name.Scalar() + "\" takes a value of its type");
}

// One effect of the list: a public post-effect class by its registered name, and its members.
PPostEffectBase* describePostEffect(MediaSource& source, const YAML::Node& entry, MediaCluster& cluster)
{
    std::string className;
    if (!entry.IsMap()) {
        source.refuse(entry, "a post effect is a mapping");
        return nullptr;
    }
    // Looking up a key needs a map, hence the check above comes first.
    if (!source.readString(entry, "class", className))
        return nullptr;
    const PClassDescriptor* effectClass = PNamespace::GetGlobalNamespace().getClassDescriptor(className.c_str());
    // The cast to PPostEffectBase below relies on this test: create returns an untyped address,
    // and className could name any registered class.
    if (!effectClass || !effectClass->isTypeOf(getClassDescriptorFor<PPostEffectBase>())) {
        source.refuse(entry["class"], "\"" + className + "\" is no registered post-effect class");
        return nullptr;
    }
    void* created = cluster.objects().create(1, *effectClass);
    if (!created) {
        source.refuse(entry, "\"" + className + "\" cannot be made");
        return nullptr;
    }
    // The address is first taken as the object's PBase and then cast down, so the compiler applies
    // whatever offset lies between the two classes.
    auto* effect = static_cast<PPostEffectBase*>(static_cast<PBase*>(created));
    // Only an effect's public class names itself, and only those run in a manager.
    if (effect->m_effectClass != effectClass) {
        source.refuse(entry["class"], "\"" + className + "\" is the base of an effect, not an effect");
        return nullptr;
    }
    // Members are optional: without them the effect keeps the values it was created with.
    const YAML::Node members = entry["members"];
    if (!members)
        return effect;
    if (!members.IsMap()) {
        source.refuse(members, "\"members\" maps member names to values");
        return nullptr;
    }
    for (const auto& member : members) {
        if (!writeMember(source, member.first, member.second, *effect, *effectClass, cluster))
            return nullptr;
    }
    return effect;
}

} // namespace

// A level without the list succeeds and gets no manager, while an empty sequence still gets one,
// with no effects in it.
bool buildPostEffects(MediaSource& source, const YAML::Node& level, MediaCluster& cluster)
{
    const YAML::Node list = level["post_effects"];
    if (!list)
        return true;
    if (!list.IsSequence())
        return source.refuse(list, "\"post_effects\" must be a sequence");
    // The studio's effects join the engine's, which its start registered.
    Plinth::registerClasses(Graphics::PostProcessing::getColorCorrectionClasses());
    // The array gets its full size once, before the loop, so each index written below already
    // exists.
    auto* manager = cluster.create<PPostProcessing::PPostEffectManager>();
    if (!manager || manager->m_postEffects.resize(uint32_t(list.size())) != PE_OK)
        return source.refuse(list, "out of memory");
    for (size_t i = 0; i < list.size(); ++i) {
        PPostEffectBase* effect = describePostEffect(source, list[i], cluster);
        if (!effect)
            return false;
        // List position becomes array position, so the order in the description is the order in
        // the manager.
        manager->m_postEffects[uint32_t(i)] = effect;
    }
    return true;
}

} // namespace Vornak::Media
