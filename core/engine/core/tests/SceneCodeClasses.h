#pragma once
// The engine classes whose code lives in the scene module's library, which the core's test program
// does not link: the vocabulary lists them, but nothing here registers them.
#include <cstring>

namespace Plinth::Testing {

inline bool isSceneCodeClass(const char* name)
{
    for (const char* sceneClass : {"PCamera", "PCameraProjection", "PCameraPerspective", "PCameraOrthographic",
                                   "PInstancesComponent", "PNameComponent", "PNode"}) {
        if (std::strcmp(name, sceneClass) == 0)
            return true;
    }
    return false;
}

} // namespace Plinth::Testing
