#pragma once
// The names of the clusters a cluster depends on, stored in the cluster itself.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"

namespace Plinth {

class PClusterDependencyList : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PClusterDependencyList);

    // The last entry whose text equals the name, ignoring case; null when none does.
    const PString* findDependency(const char* name) const;

    // The "PClusterDependencyList" class's registration hook.
    static void reflectRegister();

    PSharray<PString> m_dependencyList;
};

} // namespace Plinth
