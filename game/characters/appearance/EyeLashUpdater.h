#pragma once
// Opens and closes a character's lashes with his eyelids: the face animation drives one value, the
// eyelid (0 closed to 100 open), and both lash joints turn about their x axis with it, the second
// mirrored.
#include "engine/core/maths/PMatrix.h"
#include "game/animation/AnimatableTarget.h"

namespace Vornak::dov {

class EyeLashUpdater : public Animation::AnimatableTarget {
public:
    PLINTH_REFLECTED_CLASS(EyeLashUpdater);

    // The lash angle in radians at an eyelid value: 0.1 open, 0.1 + pi/4 closed.
    static float lashAngle(float eyelid);

    // The joints' transforms the updater writes; either may be null.
    void setJoints(Plinth::PMatrix4* first, Plinth::PMatrix4* second);
    // The eyelid value is the vector's x. Each joint keeps its translation.
    void setValue(Vectormath::Scalar::Aos::Vector4* value) override;

private:
    Plinth::PMatrix4* mFirstJoint = nullptr;
    Plinth::PMatrix4* mSecondJoint = nullptr;
};

} // namespace Vornak::dov
