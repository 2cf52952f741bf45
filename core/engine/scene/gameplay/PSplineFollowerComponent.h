#pragma once
// Moves its entity along a spline: each update advances the travelled distance, wraps it at the
// spline's length (always looping) and writes the spline's transform there into the local matrix
// of the first scene node the entity's instances component lists.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PComponent.h"

namespace Plinth::PScene {
class PNode;
}

namespace Plinth::PGameplay {

class PSpline;

class PSplineFollowerComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PSplineFollowerComponent);

    PSplineFollowerComponent();
    ~PSplineFollowerComponent();
    PSplineFollowerComponent(const PSplineFollowerComponent&) = default;
    PSplineFollowerComponent& operator=(const PSplineFollowerComponent& other);

    void update(float timeStep);
    // Steps 1 to 5 of an update: the new distance and the spline's transform there; false when
    // there is nothing to follow.
    bool advance(float timeStep, Vectormath::Scalar::Aos::Matrix4& transform);
    // The first node (of class PNode or derived) of the entity's own instances component, or null.
    PScene::PNode* findFollowingNode() const;

    static void reflectRegister();

    PSpline* m_spline = nullptr;
    float m_speed = 1.0f;
    float m_distanceTravelled = 0.0f;
    bool m_autoUpdate = true;
};

} // namespace Plinth::PGameplay
