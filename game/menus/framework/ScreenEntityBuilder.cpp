/*
 * Builds a menu entity at run time from a row of options, allocating every object in the world's
 * cluster. The simulation component and its logic come first, then the components the row asks
 * for, and last the world wires the finished entity. Each step depends on the one before, and a
 * failure at any point answers null instead of the logic.
 */
#include "game/menus/framework/ScreenEntityBuilder.h"

#include "application/Application.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/scene/PNameComponent.h"
#include "game/ActivateableComponent.h"
#include "game/SimulationComponent.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/input/InputComponent.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

namespace {

// Storage for one object of the class in a list of the cluster's own; null without room.
void* placeIn(Plinth::PCluster& cluster, const Plinth::PClassDescriptor& descriptor)
{
    Plinth::PInstanceList* list = cluster.allocateInstanceList(1, descriptor, 0);
    return list ? list->m_storage : nullptr;
}

// Made there by its own constructor, not from the class's default image; null without room.
template <class T, class... Arguments>
T* makeIn(Plinth::PCluster& cluster, Arguments&&... arguments)
{
    // Arguments go to T's constructor, so a class that needs its descriptor at construction, as
    // the name component does below, gets it from the caller.
    void* place = placeIn(cluster, Plinth::getClassDescriptorFor<T>());
    return place ? new (place) T(std::forward<Arguments>(arguments)...) : nullptr;
}

template <class T, class... Arguments>
T* addComponent(Plinth::PCluster& cluster, Plinth::PEntity& entity, Arguments&&... arguments)
{
    // Null covers both a cluster without room and an entity that refuses the component, so callers
    // need a single test.
    T* component = makeIn<T>(cluster, std::forward<Arguments>(arguments)...);
    return component && entity.addComponent(*component) == Plinth::PE_OK ? component : nullptr;
}

// The published layout set; a missing one (reported by the layer's lookup) or another asset under
// the path gives an empty set.
Gui::LayoutCollection* findLayoutSet(Plinth::PCluster& cluster, const char* path)
{
    // The first lookup is the one that reports a missing path; the second asks for the asset by
    // type and so also turns down an asset of another class.
    if (Gui::findLayout(path)) {
        if (auto* layouts = Plinth::findPublishedAsset<Gui::LayoutCollection>(path))
            return layouts;
    }
    return makeIn<Gui::LayoutCollection>(cluster);
}

bool addGui(Plinth::PCluster& cluster, Plinth::PEntity& entity, const ScreenEntityRow& row)
{
    auto* gui = addComponent<Game::GuiComponent>(cluster, entity);
    if (!gui)
        return false;
    gui->setLayouts(findLayoutSet(cluster, row.mLayouts));
    if (row.mStories)
        gui->mAnimationStoryInstances = Gui::findAnimationStoryInstanceSet(row.mStories);
    gui->setHideOnPause(row.mHideOnPause);
    // A missing asset still passes, because findLayoutSet then makes an empty set; this is false
    // only when the cluster has no room for that set.
    return gui->mLayouts != nullptr;
}

} // namespace

Game::SimulationLogic* buildScreenEntity(const ScreenEntityRow& row, const Plinth::PClassDescriptor& logicClass,
                                         LogicConstructor construct)
{
    Application::Application* application = Application::getApplication();
    if (!application)
        return nullptr;
    Game::World& world = application->getGameWorld();
    Plinth::PCluster& cluster = world.getWorldCluster();
    auto* entity = makeIn<Plinth::PEntity>(cluster);
    auto* simulation = entity ? addComponent<Game::SimulationComponent>(cluster, *entity) : nullptr;
    // The chain carries null forward: without an entity there is no simulation component, and
    // without that no storage is taken for the logic.
    void* place = simulation ? placeIn(cluster, logicClass) : nullptr;
    if (!place)
        return nullptr;
    // The caller's function constructs the logic, since only createEntity knows the concrete
    // class; here it is just a descriptor and a place.
    Game::SimulationLogic* logic = construct(place);
    simulation->setLogic(*logic);
    if (row.mEntityName) {
        auto* name = addComponent<Plinth::PNameComponent>(cluster, *entity,
                                                          Plinth::getClassDescriptorFor<Plinth::PNameComponent>());
        if (!name || name->setName(row.mEntityName) != Plinth::PE_OK)
            return nullptr;
    }
    if (row.mLayouts && !addGui(cluster, *entity, row))
        return nullptr;
    auto* activateable = addComponent<Game::ActivateableComponent>(cluster, *entity);
    if (!activateable)
        return nullptr;
    activateable->mActiveOnAdd = row.mActiveOnAdd;
    if (row.mInput && !addComponent<Game::InputComponent>(cluster, *entity))
        return nullptr;
    if (row.mDatabase && !addComponent<Game::DbComponent>(cluster, *entity))
        return nullptr;
    if (row.mCameraController && !addComponent<Plinth::PGameplay::PCameraControllerComponent>(cluster, *entity))
        return nullptr;
    // Wiring comes last because it initialises the logic, which may look for any component of the
    // row on its entity.
    if (world.wireEntity(*entity, cluster) != Plinth::PE_OK)
        return nullptr;
    return logic;
}

} // namespace Vornak::dov
