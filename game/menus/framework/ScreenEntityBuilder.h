#pragma once
// Menu entities made at run time, for levels that carry no entity of their own for a screen,
// dialog or overlay: one pattern over a row that says which components the entity gets. Each
// logic class names its row (`kEntityRow`); createEntity<T> builds the entity in the world's
// cluster, hands it to the world, which wires its components and initialises the logic, and
// answers the logic.
#include "application/ApplicationAccess.h"
#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

struct ScreenEntityRow {
    // Null: no name component.
    const char* mEntityName = nullptr;
    // Asset paths ("harvo/media/gui/<file>.ags#<set>"); null layouts: no GUI component, null
    // stories: none. A missing asset is reported by the lookup and leaves the set empty.
    const char* mLayouts = nullptr;
    const char* mStories = nullptr;
    bool mInput = false;
    bool mDatabase = false;
    bool mHideOnPause = false;
    bool mActiveOnAdd = false;
    // A camera controller component, which places the camera the logic gives it.
    bool mCameraController = false;
};

using LogicConstructor = Game::SimulationLogic* (*)(void* place);

// The entity of the row, with a simulation component whose logic `construct` makes in place in
// the cluster and an activateable component; null without an application or when the cluster
// has no room or the world refuses the entity.
Game::SimulationLogic* buildScreenEntity(const ScreenEntityRow& row, const Plinth::PClassDescriptor& logicClass,
                                         LogicConstructor construct);

template <class T>
T* createEntity()
{
    return static_cast<T*>(buildScreenEntity(T::kEntityRow, Plinth::getClassDescriptorFor<T>(),
                                             [](void* place) -> Game::SimulationLogic* { return new (place) T(); }));
}

// The screen's logic of its class on its named entity, made when the level carries none.
template <class T>
void ensureScreen()
{
    if (!Application::findLogicByEntityName<T>(T::kEntityName))
        createEntity<T>();
}

} // namespace Vornak::dov
