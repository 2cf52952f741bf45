#include <string>
#include <utility>
#include <vector>

#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "game/ActivateableComponent.h"
#include "game/GameClassRegistration.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/GuiComponent.h"
#include "game/SimulationComponent.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/audio/AudibleComponent.h"
#include "game/audio/AudioClassRegistration.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/Layout.h"
#include "game/input/InputComponent.h"
#include "game/sql/DbComponent.h"

namespace Vornak::Media {

using namespace Plinth;

namespace {

template <class T>
T* addComponent(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, PEntity& entity)
{
    T* component = cluster.create<T>();
    if (!component || entity.addComponent(*component) != PE_OK) {
        source.refuse(description, "out of memory");
        return nullptr;
    }
    return component;
}

// The layouts of a GUI component: a set a dependency publishes under the name, or a new set of the
// layouts the dependencies publish under the names listed.
Gui::LayoutCollection* readLayouts(MediaSource& source, const YAML::Node& layouts, MediaCluster& cluster)
{
    if (layouts.IsScalar()) {
        auto* set = findPublished<Gui::LayoutCollection>(layouts.Scalar());
        if (!set)
            source.refuse(layouts, "no dependency publishes the layout set \"" + layouts.Scalar() + "\"");
        return set;
    }
    if (!layouts.IsSequence()) {
        source.refuse(layouts, "\"layouts\" must name a layout set or list layout names");
        return nullptr;
    }
    auto* collection = cluster.create<Gui::LayoutCollection>();
    if (!collection || collection->mLayouts.resize(uint32_t(layouts.size())) != PE_OK) {
        source.refuse(layouts, "out of memory");
        return nullptr;
    }
    for (size_t i = 0; i < layouts.size(); ++i) {
        const std::string name = layouts[i].IsScalar() ? layouts[i].Scalar() : std::string();
        auto* layout = findPublished<Gui::Layout>(name);
        if (!layout) {
            source.refuse(layouts[i], "no dependency publishes the layout \"" + name + "\"");
            return nullptr;
        }
        collection->mLayouts[uint32_t(i)] = layout;
    }
    return collection;
}

// The GUI component: its "layouts", the story set its dependencies publish as "stories", and
// whether it hides its layouts while the game is paused ("hide_on_pause").
bool buildGui(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, PEntity& entity)
{
    const YAML::Node layouts = description["layouts"], stories = description["stories"];
    bool hideOnPause = false;
    if (!source.readOptionalFlag(description, "hide_on_pause", hideOnPause))
        return false;
    if (!layouts && !stories)
        return !description["hide_on_pause"] ||
               source.refuse(description["hide_on_pause"], "an entity without layouts or stories has nothing to hide");
    auto* gui = addComponent<Game::GuiComponent>(source, description, cluster, entity);
    if (!gui || (layouts && !(gui->mLayouts = readLayouts(source, layouts, cluster))))
        return false;
    if (stories) {
        const std::string name = stories.IsScalar() ? stories.Scalar() : std::string();
        if (!(gui->mAnimationStoryInstances = findPublished<Gui::AnimationStoryInstanceSet>(name)))
            return source.refuse(stories, "no dependency publishes the story set \"" + name + "\"");
    }
    gui->mHideOnPause = hideOnPause;
    return true;
}

// One named member's value: a quoted scalar is a text; else a whole number, a float, true or false,
// in that order of trial, and a text when it is none of them.
struct MemberValue {
    const PType* type = nullptr;
    std::string text;
    int32_t whole = 0;
    float number = 0.0f;
    bool flag = false;
};

MemberValue readMemberValue(const YAML::Node& value)
{
    MemberValue member;
    member.text = value.Scalar();
    if (value.Tag() != "!") {
        if (YAML::convert<int32_t>::decode(value, member.whole)) {
            member.type = getTypeFor<int32_t>();
            return member;
        }
        if (YAML::convert<float>::decode(value, member.number)) {
            member.type = getTypeFor<float>();
            return member;
        }
        if (YAML::convert<bool>::decode(value, member.flag)) {
            member.type = getTypeFor<bool>();
            return member;
        }
    }
    member.type = &getClassDescriptorFor<PString>();
    return member;
}

// The entity; with "members" an object of a run-time class of its own ("<name>Members", derived
// from PEntity) whose data members hold them, for its logic to read by name.
PEntity* createEntity(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                      const std::string& name)
{
    const YAML::Node members = description["members"];
    if (!members)
        return cluster.create<PEntity>();
    if (!members.IsMap()) {
        source.refuse(members, "\"members\" must map names to texts, flags or numbers");
        return nullptr;
    }
    PCluster& objects = cluster.objects();
    PClassDescriptorDynamic* entityClass =
        objects.createDynamicClass((name + "Members").c_str(), &getClassDescriptorFor<PEntity>());
    if (!entityClass) {
        source.refuse(description, "the entity's members cannot have a class");
        return nullptr;
    }
    std::vector<std::pair<PClassDataMemberDynamic*, MemberValue>> values;
    for (const auto& entry : members) {
        if (!entry.first.IsScalar() || !entry.second.IsScalar()) {
            source.refuse(entry.first, "a member is a name and a text, flag or number");
            return nullptr;
        }
        const MemberValue value = readMemberValue(entry.second);
        PClassDataMemberDynamic* member = entityClass->addMember(objects, entry.first.Scalar().c_str(), value.type, 0);
        if (!member) {
            source.refuse(entry.first, "the member \"" + entry.first.Scalar() + "\" cannot be added");
            return nullptr;
        }
        values.emplace_back(member, value);
    }
    auto* entity = static_cast<PEntity*>(static_cast<PBase*>(objects.create(1, *entityClass)));
    if (!entity) {
        source.refuse(description, "out of memory");
        return nullptr;
    }
    for (const auto& [member, value] : values) {
        void* address = member->getAddress(static_cast<PBase*>(entity));
        if (value.type == getTypeFor<int32_t>())
            *static_cast<int32_t*>(address) = value.whole;
        else if (value.type == getTypeFor<float>())
            *static_cast<float*>(address) = value.number;
        else if (value.type == getTypeFor<bool>())
            *static_cast<bool*>(address) = value.flag;
        else if (static_cast<PString*>(address)->set(value.text.c_str()) != PE_OK) {
            source.refuse(description, "out of memory");
            return nullptr;
        }
    }
    return entity;
}

// The level's one node of the name; null when none or several are so named.
PScene::PNode* findLevelNode(MediaCluster& cluster, const std::string& name)
{
    PScene::PNode* found = nullptr;
    uint32_t count = 0;
    for (PCluster::ObjectIteratorBase it(cluster.objects(), getClassDescriptorFor<PScene::PNode>()); it.getObject();
         it.next()) {
        auto* node = static_cast<PScene::PNode*>(static_cast<PBase*>(it.getObject()));
        const char* text = node->getName().getText();
        if (text && name == text) {
            found = node;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

// The "animation": an instances component over the node named "root", where the entity stands, and
// an animatable component playing the clips of the published "set" on it, itself published under
// the optional name "publish" for the logics that look it up.
bool buildAnimation(MediaSource& source, const YAML::Node& animation, MediaCluster& cluster, PEntity& entity)
{
    std::string setName, rootName, publishName;
    if (!animation.IsMap())
        return source.refuse(animation, "\"animation\" must be a mapping");
    if (!source.readString(animation, "set", setName) || !source.readString(animation, "root", rootName) ||
        (animation["publish"] && !source.readString(animation, "publish", publishName)))
        return false;
    auto* set = findPublished<PAnimation::PAnimationSet>(setName);
    if (!set)
        return source.refuse(animation["set"], "no animation set is published as \"" + setName + "\"");
    PScene::PNode* root = findLevelNode(cluster, rootName);
    if (!root)
        return source.refuse(animation["root"], "no one node is named \"" + rootName + "\"");
    auto* instances = static_cast<PInstancesComponent*>(
        cluster.objects().create(PInstancesComponent::getInstancesClass()).m_object);
    auto* animatable = cluster.create<PAnimation::PAnimatableComponent>();
    if (!instances || !animatable ||
        instances->append(PTypedObject(root, &getClassDescriptorFor<PScene::PNode>())) != PE_OK ||
        entity.addComponent(*instances) != PE_OK || entity.addComponent(*animatable) != PE_OK)
        return source.refuse(animation, "out of memory");
    if (animatable->setAnimationSet(set) != PE_OK)
        return source.refuse(animation["set"], "the set \"" + setName + "\" cannot play on \"" + rootName + "\"");
    entity.setWorldMatrix(root->m_worldMatrix);
    if (!publishName.empty() &&
        !cluster.publish(publishName.c_str(), *animatable, getClassDescriptorFor<PAnimation::PAnimatableComponent>()))
        return source.refuse(animation["publish"], "the name \"" + publishName + "\" is taken");
    return true;
}

// The "mesh_instance": an instances component listing the mesh instance of the level's node of
// that name, for the logic that reaches the mesh through the entity (the stadium's screen).
bool buildMeshListing(MediaSource& source, const YAML::Node& name, MediaCluster& cluster, PEntity& entity)
{
    if (!name.IsScalar())
        return source.refuse(name, "expected the name of a node");
    const PScene::PNode* node = findLevelNode(cluster, name.Scalar());
    if (!node)
        return source.refuse(name, "no one node is named \"" + name.Scalar() + "\"");
    PRendering::PMeshInstance* mesh = nullptr;
    for (PCluster::ObjectIteratorBase it(cluster.objects(), getClassDescriptorFor<PRendering::PMeshInstance>());
         it.getObject() && !mesh; it.next()) {
        auto* instance = static_cast<PRendering::PMeshInstance*>(static_cast<PBase*>(it.getObject()));
        if (instance->m_localToWorldMatrix == node->m_worldMatrix)
            mesh = instance;
    }
    if (!mesh)
        return source.refuse(name, "the node \"" + name.Scalar() + "\" holds no mesh");
    auto* instances = static_cast<PInstancesComponent*>(
        cluster.objects().create(PInstancesComponent::getInstancesClass()).m_object);
    if (!instances || instances->append(PTypedObject(mesh, &getClassDescriptorFor<PRendering::PMeshInstance>())) != PE_OK ||
        entity.addComponent(*instances) != PE_OK)
        return source.refuse(name, "out of memory");
    entity.setWorldMatrix(node->m_worldMatrix);
    return true;
}

// A named entity: its simulation component hosting the named logic class, an activateable component
// (active once it is added when "active_on_add" says so), with "layouts" or "stories" a GUI
// component, with "audible" an audible component, with "input" an input component, with "database"
// a database component, with "position" a place in the world, with "animation" clips played on a
// node (where it then stands), with "mesh_instance" a node's mesh listed (where it then stands), and
// with "members" its named values. An entity with an animation or a listed mesh may have no logic.
bool buildEntity(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name, logic;
    bool activeOnAdd = false;
    if (!description.IsMap())
        return source.refuse(description, "an entity must be a mapping");
    const YAML::Node animation = description["animation"];
    const YAML::Node listedMesh = description["mesh_instance"];
    if (!source.readString(description, "name", name) ||
        ((!(animation || listedMesh) || description["logic"]) && !source.readString(description, "logic", logic)) ||
        !source.readOptionalFlag(description, "active_on_add", activeOnAdd))
        return false;
    if (animation && description["position"])
        return source.refuse(animation, "an animated entity stands on its root node: it takes no \"position\"");
    if (listedMesh && (animation || description["position"]))
        return source.refuse(listedMesh, "an entity listing a mesh stands on its node: it takes no \"position\" "
                                         "or \"animation\"");
    bool audible = false, input = false, database = false;
    if (!source.readOptionalFlag(description, "audible", audible) || !source.readOptionalFlag(description, "input", input) ||
        !source.readOptionalFlag(description, "database", database))
        return false;
    PEntity* entity = createEntity(source, description, cluster, name);
    if (!entity)
        return false;
    if (description["position"]) {
        float position[3];
        if (!source.readFloats(description, "position", position))
            return false;
        auto* matrix = cluster.create<PWorldMatrix>();
        if (!matrix)
            return source.refuse(description, "out of memory");
        Vectormath::Scalar::Aos::Matrix4 placement = Vectormath::Scalar::Aos::Matrix4::identity();
        placement.setTranslation(Vectormath::Scalar::Aos::Vector3(position[0], position[1], position[2]));
        matrix->setMatrix(placement);
        entity->setWorldMatrix(matrix);
    }
    if ((audible && !addComponent<Game::AudibleComponent>(source, description, cluster, *entity)) ||
        (input && !addComponent<Game::InputComponent>(source, description, cluster, *entity)) ||
        (database && !addComponent<Game::DbComponent>(source, description, cluster, *entity)))
        return false;
    auto* label = cluster.construct<PNameComponent>(getClassDescriptorFor<PNameComponent>());
    if (!entity || !label || label->setName(name.c_str()) != PE_OK || entity->addComponent(*label) != PE_OK)
        return source.refuse(description, "out of memory");
    if (!buildGui(source, description, cluster, *entity))
        return false;
    if (animation && !buildAnimation(source, animation, cluster, *entity))
        return false;
    if (listedMesh && !buildMeshListing(source, listedMesh, cluster, *entity))
        return false;
    if (logic.empty())
        return true;
    auto* activateable = addComponent<Game::ActivateableComponent>(source, description, cluster, *entity);
    auto* simulation = addComponent<Game::SimulationComponent>(source, description, cluster, *entity);
    if (!activateable || !simulation)
        return false;
    activateable->mActiveOnAdd = activeOnAdd;
    if (simulation->mLogicClassDescName.set(logic.c_str()) != PE_OK)
        return source.refuse(description, "out of memory");
    return true;
}

} // namespace

bool registerEntityClasses(MediaSource& source, const YAML::Node& level)
{
    const YAML::Node entities = level["entities"];
    if (entities &&
        (!registerGuiAssetClasses() || !Game::registerGameClasses() || !Gui::registerGuiFrameworkClasses() ||
         !Audio::registerAudioFrameworkClasses() || !Animation::registerAnimationClasses()))
        return source.refuse(entities, "the entities' classes cannot be registered");
    return true;
}

bool buildEntities(MediaSource& source, const YAML::Node& level, MediaCluster& cluster)
{
    const YAML::Node entities = level["entities"];
    if (!entities)
        return true;
    if (!entities.IsSequence())
        return source.refuse(entities, "\"entities\" must be a sequence");
    for (size_t i = 0; i < entities.size(); ++i) {
        if (!buildEntity(source, entities[i], cluster))
            return false;
    }
    return true;
}

} // namespace Vornak::Media
