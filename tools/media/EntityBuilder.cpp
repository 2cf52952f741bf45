#include <string>

#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/PNameComponent.h"
#include "game/ActivateableComponent.h"
#include "game/GameClassRegistration.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/GuiComponent.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"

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

// The GUI component over the layouts its dependencies publish, by name.
bool buildGui(MediaSource& source, const YAML::Node& layouts, MediaCluster& cluster, PEntity& entity)
{
    if (!layouts.IsSequence())
        return source.refuse(layouts, "\"layouts\" must be a sequence of layout names");
    auto* collection = cluster.create<Gui::LayoutCollection>();
    auto* gui = addComponent<Game::GuiComponent>(source, layouts, cluster, entity);
    if (!collection || !gui || collection->mLayouts.resize(uint32_t(layouts.size())) != PE_OK)
        return source.refuse(layouts, "out of memory");
    for (size_t i = 0; i < layouts.size(); ++i) {
        const std::string name = layouts[i].IsScalar() ? layouts[i].Scalar() : std::string();
        auto* layout = findPublished<Gui::Layout>(name);
        if (!layout)
            return source.refuse(layouts[i], "no dependency publishes the layout \"" + name + "\"");
        collection->mLayouts[uint32_t(i)] = layout;
    }
    gui->mLayouts = collection;
    return true;
}

// A named entity: its simulation component hosting the named logic class, an activateable component
// (active once it is added when "active_on_add" says so) and, with "layouts", a GUI component.
bool buildEntity(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name, logic;
    bool activeOnAdd = false;
    if (!description.IsMap())
        return source.refuse(description, "an entity must be a mapping");
    if (!source.readString(description, "name", name) || !source.readString(description, "logic", logic) ||
        !source.readOptionalFlag(description, "active_on_add", activeOnAdd))
        return false;
    auto* entity = cluster.create<PEntity>();
    auto* label = cluster.construct<PNameComponent>(getClassDescriptorFor<PNameComponent>());
    if (!entity || !label || label->setName(name.c_str()) != PE_OK || entity->addComponent(*label) != PE_OK)
        return source.refuse(description, "out of memory");
    if (const YAML::Node layouts = description["layouts"]; layouts && !buildGui(source, layouts, cluster, *entity))
        return false;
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
        (!registerGuiAssetClasses() || !Game::registerGameClasses() || !Gui::registerGuiFrameworkClasses()))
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
