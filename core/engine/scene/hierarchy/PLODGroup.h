#pragma once
// Level-of-detail groups: one object drawn with several meshes of decreasing detail. Once per
// frame and view the group measures itself against the camera, chooses the level whose range
// holds the measure, gives every level a blend factor and state for that view, and shows or hides
// each level's mesh instances through their bounds records, which the visibility pass follows.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/vocabulary/PLODTypes.h"

namespace Plinth {
class PCamera;
class PCluster;
class PInstanceList;
class PWorldMatrix;
namespace PRendering {
class PMeshInstance;
}
} // namespace Plinth

namespace Plinth::PLOD {

class PLODGroup;

enum class PLODBlendState : int32_t {
    Hidden = 0,
    Shown = 1,
    // Blending towards shown, with a negative factor.
    BlendingIn = 2,
    // Blending towards hidden, with a positive factor.
    BlendingOut = 3,
    NotEvaluated = 4,
};

// One level's state in one view.
struct PLODViewState {
    float m_blendFactor = 1.0f;
    float m_blendTimeRemaining = 0.0f;
    PLODBlendState m_blendState = PLODBlendState::NotEvaluated;
};

class PLODLevel : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PLODLevel);

    // One fresh record for view 0.
    PLODLevel();

    static void reflectRegister();
    // With two or more LOD views, each level of a loaded list takes its view records, fresh, from
    // the list's extra storage; PE_INSUFFICIENT_INFORMATION when the list has none.
    static PResult fixupViewStorage(PInstanceList& instanceList);
    static PResult reflectFixupInstance(PInstanceList& instanceList) { return fixupViewStorage(instanceList); }

    void resetBlendStates();
    // Links (shows) or unlinks (hides) every instance's bounds record to its instance.
    void setVisible(bool visible) const;

    PLODGroup* m_lodGroup = nullptr;
    // Null entries are skipped everywhere.
    PSharray<PRendering::PMeshInstance*> m_meshInstances;
    // 0 or less: no lower end.
    float m_minimumThreshold = 0.0f;
    float m_maximumThreshold = 10000.0f;
    PSharray<PLODViewState> m_viewStates;
};

class PLODGroup : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PLODGroup);

    // The default metric "DistanceToBoundBox", blend "Time", an empty box and one view at level 0.
    PLODGroup();

    static void reflectRegister();
    // Locks the LOD view count; with two or more views, each group of a loaded list takes its
    // chosen-level words, all 0, from the list's extra storage (PE_INSUFFICIENT_INFORMATION without it).
    static PResult fixupViewStorage(PInstanceList& instanceList);
    static PResult reflectFixupInstance(PInstanceList& instanceList) { return fixupViewStorage(instanceList); }

    // Chooses the level for view `view`, blends and shows the levels; nothing and PE_OK while
    // disabled. PE_NOT_INITIALISED without a metric or levels, PE_OUT_OF_RANGE for a view the
    // group or a level has no record for (nothing changes then).
    PResult update(const PCamera& camera, float timeStep, uint32_t view);
    // The world box of every bounded instance of every level, hidden ones included.
    void updateBounds();
    // Enabling makes the next update snap to its level; disabling hides every level.
    void setIsEnabled(bool enabled);
    // The world matrix of the first instance met walking the levels in order; null without one.
    PWorldMatrix* getLocalToWorldMatrix() const;
    void resetBlendStates();

    Vectormath::Scalar::Aos::Vector3 m_minBounds;
    Vectormath::Scalar::Aos::Vector3 m_maxBounds;
    // Per view, the chosen level; the level count stands for none.
    PSharray<uint32_t> m_currentLevels;
    // In metric units for "Distance", in time-step units for "Time".
    float m_blendRange = 1.0f;
    float m_shaderLODLevelDistance = 1000.0f;
    int32_t m_shaderLODLevel = 0;
    const PLODMetricType* m_lodMetricType;
    // Null switches levels in one step.
    const PLODBlendType* m_lodBlendType;
    PArray<PLODLevel> m_levels;
    bool m_isEnabled = true;

private:
    float measure(const PCamera& camera) const;
    uint32_t choose(float metric) const;
};

// A group of `levelCount` default levels built inside the cluster, each level naming the group;
// null when either list cannot be made (nothing is left behind then) or the count is negative.
// Locks the LOD view count.
PLODGroup* createLODGroup(PCluster& cluster, int32_t levelCount);
// The number of views every LOD group and level keeps a record for (1 at start). It can change
// only until the first group is made or loaded: PE_DUPLICATE_NAME afterwards.
PResult setLODViewCount(uint32_t count);
uint32_t getLODViewCount();

} // namespace Plinth::PLOD
