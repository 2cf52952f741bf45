#pragma once
// The component that makes an entity detectable by triggers: a box in the entity's local space
// and the transform it had at the previous test.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PComponent.h"
#include "engine/scene/gameplay/POrientedBox.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PGameplay {

class PQuarryComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PQuarryComponent);

    // Identity previous matrix, an empty box at the origin.
    PQuarryComponent();

    PWorldMatrix getPreviousLocalToWorldMatrix() const { return m_previousLocalToWorldMatrix; }
    const Vectormath::Scalar::Aos::Vector3& getMin() const { return m_min; }
    const Vectormath::Scalar::Aos::Vector3& getSize() const { return m_size; }

    static void reflectRegister();

    PWorldMatrix m_previousLocalToWorldMatrix;
    Vectormath::Scalar::Aos::Vector3 m_min;
    Vectormath::Scalar::Aos::Vector3 m_size; // the maximum corner is m_min + m_size
};

// One quarry's box at the previous test and now, built for one round of trigger tests.
class PQuarryBounds {
public:
    // The current box follows the world matrix of the quarry's entity; the identity when the quarry
    // has no entity or its entity has no world matrix.
    explicit PQuarryBounds(PQuarryComponent& quarry);

    PQuarryComponent* m_quarry;
    POrientedBox m_previousBox;
    POrientedBox m_currentBox;
};

} // namespace Plinth::PGameplay
