// What a level gives the spawner: rigid bodies on its nodes, templates (named entities whose
// instances component leads with the root node of the hierarchy to copy) and the materials every
// copy gets its own copy of.
#include <set>
#include <string>
#include <string_view>

#include "engine/core/world/PEntity.h"
#include "engine/gameplay/PSpawnerLevelNames.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using Vectormath::Scalar::Aos::Vector3;

namespace {

struct BodyType {
    std::string_view m_name;
    int32_t m_type;
};
// Words match exactly, so "Dynamic" is refused. A row added here is accepted by readBodyType at
// once, but buildBody asks for a mass only when the type is the dynamic one.
constexpr BodyType kBodyTypes[] = {
    {"static", PPhysics::PE_RIGIDBODYTYPE_STATIC},
    {"dynamic", PPhysics::PE_RIGIDBODYTYPE_DYNAMIC},
    {"kinematic", PPhysics::PE_RIGIDBODYTYPE_KINEMATIC},
};

// Writes `type` only on a match, so on failure the caller's value stays as it was.
bool readBodyType(MediaSource& source, const YAML::Node& description, int32_t& type)
{
    std::string name;
    if (!source.readString(description, "type", name))
        return false;
    for (const BodyType& entry : kBodyTypes) {
        if (entry.m_name == name) {
            type = entry.m_type;
            return true;
        }
    }
    return source.refuse(description["type"], "unknown body type \"" + name + "\"");
}

// An absent key succeeds and leaves `out` alone, so whatever the caller put there is the default.
// The map is const because yaml-cpp's const lookup does not add the key it is asked for.
bool readOptionalFloat(MediaSource& source, const YAML::Node& map, const char* key, float maximum, float& out)
{
    return !map[key] || source.readFloat(map, key, 0.0f, maximum, out);
}

// The entity is made through its class descriptor, which gives back an untyped object, hence the
// cast. buildTemplates tests the result for null.
PEntity* createEntity(MediaCluster& cluster)
{
    return static_cast<PEntity*>(cluster.objects().create(getClassDescriptorFor<PEntity>()).m_object);
}

} // namespace

// The description is read and checked in full before anything is created, so a refused one leaves
// no half-made body in the cluster. A "box" of [1, 2, 0.5] with a "centre" of [0, 2, 0] becomes a
// box 2 by 4 by 1 that spans y from 0 to 4 in the body's frame.
bool buildBody(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, PScene::PNode& node)
{
    int32_t type = 0;
    // "box" is required, so the half extents need no starting value; "centre" is optional and
    // falls back to the origin.
    float halfExtents[3], centre[3] = {0.0f, 0.0f, 0.0f};
    // These stand when the keys are absent. The mass stays 0 for static and kinematic bodies.
    float mass = 0.0f, friction = 0.5f, restitution = 0.0f;
    if (!description.IsMap())
        return source.refuse(description, "a body must be a mapping");
    // The chain stops at the first refusal, so a description with several mistakes reports one at
    // a time.
    if (!readBodyType(source, description, type) || !source.readFloats(description, "box", halfExtents) ||
        (description["centre"] && !source.readFloats(description, "centre", centre)) ||
        !readOptionalFloat(source, description, "friction", 10.0f, friction) ||
        !readOptionalFloat(source, description, "restitution", 1.0f, restitution))
        return false;
    for (const float half : halfExtents) {
        // The negated comparison also refuses NaN, which `half <= 0` would let through.
        if (!(half > 0.0f))
            return source.refuse(description["box"], "a box's half extents must be above 0");
    }
    if (type == PPhysics::PE_RIGIDBODYTYPE_DYNAMIC) {
        // A dynamic body must state its mass, from 0.001 to 1000000, so the default of 0 cannot
        // reach one.
        if (!source.readFloat(description, "mass", 1e-3f, 1e6f, mass))
            return false;
    } else if (description["mass"]) {
        return source.refuse(description["mass"], "only a dynamic body has a mass");
    }
    auto* model = cluster.create<PPhysics::PPhysicsModel>();
    auto* material = cluster.create<PPhysics::PPhysicsMaterial>();
    auto* box = cluster.create<PPhysics::PPhysicsBox>();
    auto* body = cluster.create<PPhysics::PPhysicsRigidBody>();
    // The null tests come first because the resize goes through `body`. The single slot has to
    // exist before m_shapes[0] is written.
    if (!model || !material || !box || !body || body->m_shapes.resize(1) != PE_OK)
        return source.refuse(description, "out of memory");
    // The description has one "friction", used for both sliding and resting contact.
    material->m_staticFriction = friction;
    material->m_dynamicFriction = friction;
    material->m_restitution = restitution;
    const Vector3 offset(centre[0], centre[1], centre[2]);
    box->m_halfExtents = Vector3(halfExtents[0], halfExtents[1], halfExtents[2]);
    // The same offset places the box here and the mass frame below; change them together, or the
    // body turns about a point other than the box's centre.
    box->m_transform = PMatrix4x3::identity().setTranslation(offset);
    body->m_shapes[0] = box;
    body->m_material = material;
    body->m_rigidBodyType = uint8_t(type);
    body->m_mass = mass;
    // The body turns about the box's centre.
    body->m_massFrameTransform = PMatrix4x3::identity().setTranslation(offset);
    // Through the node, so that its children move with what the body does to it.
    body->setTargetNode(&node);
    // Comes after setTargetNode, so that the body already has its node when its initial
    // transformation is worked out.
    body->updateInitialTransformation();
    model->addRigidBody(*body);
    return true;
}

// Needs the level's nodes to be built already, since roots are looked up in `nodes`. A level
// without "templates" succeeds and adds nothing. A refusal ends the loop with the entities of
// earlier entries already in the cluster.
bool buildTemplates(MediaSource& source, const YAML::Node& level, MediaCluster& cluster, const LevelNodes& nodes)
{
    const YAML::Node templates = level["templates"];
    if (!templates)
        return true;
    if (!templates.IsSequence())
        return source.refuse(templates, "\"templates\" must be a sequence");
    std::set<std::string> names;
    for (size_t i = 0; i < templates.size(); ++i) {
        const YAML::Node description = templates[i];
        std::string name, rootName;
        if (!description.IsMap())
            return source.refuse(description, "a template must be a mapping");
        if (!source.readString(description, "name", name) || !source.readString(description, "root", rootName))
            return false;
        // insert reports false for a name already in the set. Only templates are compared with one
        // another, so a template may share its name with a node.
        if (!names.insert(name).second)
            return source.refuse(description["name"], "two templates are named \"" + name + "\"");
        const auto root = nodes.find(rootName);
        if (root == nodes.end())
            return source.refuse(description["root"], "no node is named \"" + rootName + "\"");
        // A null entry marks a name that several nodes share, which is a different case from a
        // name that is not in the map.
        if (!root->second)
            return source.refuse(description["root"], "more than one node is named \"" + rootName + "\"");
        PEntity* entity = createEntity(cluster);
        auto* named = cluster.construct<PNameComponent>(getClassDescriptorFor<PNameComponent>());
        // The component's class is given at run time, so the object is created from that
        // descriptor and not by its C++ type.
        const PClassDescriptor& instancesClass = PInstancesComponent::getInstancesClass();
        auto* instances = static_cast<PInstancesComponent*>(cluster.objects().create(instancesClass).m_object);
        if (!entity || !named || !instances || named->setName(name.c_str()) != PE_OK ||
            instances->append(PTypedObject(root->second, &getClassDescriptorFor<PScene::PNode>())) != PE_OK ||
            entity->addComponent(*named) != PE_OK || entity->addComponent(*instances) != PE_OK)
            return source.refuse(description, "out of memory");
        // The root's matrix is read at this moment, so the node has to be placed before its
        // template is built.
        entity->setWorldMatrix(root->second->m_worldMatrix);
    }
    return true;
}

// Finds its materials by published name, so the dependencies must be loaded first. The set keeps
// the order of the description: entry i of "materials" is material i.
bool buildSpawnerMaterials(MediaSource& source, const YAML::Node& level, MediaCluster& cluster)
{
    const YAML::Node spawner = level["spawner"];
    if (!spawner)
        return true;
    YAML::Node materials;
    if (!spawner.IsMap())
        return source.refuse(spawner, "\"spawner\" must be a mapping");
    if (!source.readSequence(spawner, "materials", materials))
        return false;
    auto* set = cluster.create<PGeometry::PMaterialSet>();
    if (!set || set->m_materials.resize(uint32_t(materials.size())) != PE_OK)
        return source.refuse(materials, "out of memory");
    for (size_t i = 0; i < materials.size(); ++i) {
        const YAML::Node name = materials[i];
        const std::string text = name.IsScalar() ? name.Scalar() : "";
        PBase* material = findPublished(text, getClassDescriptorFor<PRendering::PMaterial>());
        if (!material)
            return source.refuse(name, "no dependency publishes the material \"" + text + "\"");
        // findPublished was given the material class, which is what makes this cast valid.
        set->m_materials[uint32_t(i)] = static_cast<PRendering::PMaterial*>(material);
    }
    // Published under a fixed name, not one from the description, so that the game can find the
    // set in whichever level is loaded.
    if (!cluster.publish(PGameplay::kSpawnerMaterialsName, *set, getClassDescriptorFor<PGeometry::PMaterialSet>()))
        return source.refuse(spawner, "out of memory");
    return true;
}

} // namespace Vornak::Media
