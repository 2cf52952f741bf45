#pragma once
// The engine classes whose code lives in the scene module's library, or in the scripting library for
// the gameplay module's order, neither of which the core's test program links: the vocabulary lists
// them, but nothing here registers them.
#include <cstring>

#include "engine/core/reflection/PEngineClassVocabulary.h"

namespace Plinth::Testing {

// A class with code of the scripting, geometry, rendering (occluders included), gameplay, physics, animation,
// framework, dynamic geometry, sprite, audio or particle module: those libraries register it, and the core's test
// program links none of them.
inline bool hasCodeInUnlinkedModule(const PEngineClass& engineClass)
{
    using N = PEngineNamespace;
    return (engineClass.m_namespace == N::PScripting || engineClass.m_namespace == N::PGeometry ||
            engineClass.m_namespace == N::PRendering || engineClass.m_namespace == N::POccluderGeometry ||
            engineClass.m_namespace == N::PGameplay || engineClass.m_namespace == N::PPhysics ||
            engineClass.m_namespace == N::PAnimation || engineClass.m_namespace == N::PFramework ||
            engineClass.m_namespace == N::PDynamicGeometry || engineClass.m_namespace == N::PSprite ||
            engineClass.m_namespace == N::PAudio || engineClass.m_namespace == N::PParticle ||
            engineClass.m_namespace == N::PPostProcessing) &&
           engineClass.m_source == PEngineClassSource::Code;
}

inline bool isSceneCodeClass(const char* name)
{
    for (const char* sceneClass :
         {"PCamera", "PCameraProjection", "PCameraPerspective", "PCameraOrthographic", "PInstancesComponent",
          "PNameComponent", "PNode", "PLocator", "PSpline", "PSplineFollowerComponent", "PTrigger",
          "PQuarryComponent", "PTriggerReceiverTypeCallbackData", "POctreeData", "POctree", "POctreeWorld",
          "POctreeChildren", "PLODLevel", "PLODGroup", "PGameSettings"}) {
        if (std::strcmp(name, sceneClass) == 0)
            return true;
    }
    return false;
}

} // namespace Plinth::Testing
