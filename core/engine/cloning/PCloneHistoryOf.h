#pragma once
// The clone history by class: one template hands a history the objects of a class with its
// descriptor and converts what it finds back to that class; and the world matrices that clones
// share through a history.
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCloneHistory.h"

namespace Plinth {
class PCluster;
class PWorldMatrix;
} // namespace Plinth

namespace Plinth::PCloning {

template <class T>
void addCloneOf(PCloneHistoryBase& history, T* source, T* clone)
{
    history.addClone(source, clone, &getClassDescriptorFor<T>());
}

// Null stays null.
template <class T>
T* findCloneOf(PCloneHistoryBase& history, T* source)
{
    return static_cast<T*>(history.findClone(source));
}

// The remembered copy of the source; else a new matrix in the cluster, remembered when a source
// was given. The values are not copied. Null when the cluster cannot make one.
PWorldMatrix* cloneWorldMatrixFromHistory(PCloneHistoryBase& history, PWorldMatrix* source, PCluster& cluster);

} // namespace Plinth::PCloning
