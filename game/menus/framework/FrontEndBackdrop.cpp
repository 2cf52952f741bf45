/*
 * Holds the process's one backdrop record and lets the blend's state decide whether a request
 * redirects, rescales or restarts it.
 */
#include "game/menus/framework/FrontEndBackdrop.h"

namespace Vornak::dov {

void FrontEndBackdrop::request(uint32_t target, float length_s)
{
    switch (mBlend) {
    case Blend::Running:
        mRequestedTarget = target;
        return;
    case Blend::Idle:
        // 1 s of a 4 s blend becomes 0.5 s of a 2 s one; a length of zero counts as no progress.
        mElapsed_s = (mLength_s > 0.0f ? mElapsed_s / mLength_s : 0.0f) * length_s;
        break;
    default:
        if (mCurrentTarget == target || mRequestedTarget == target) {
            mRequestedTarget = target;
            return;
        }
        mElapsed_s = 0.0f;
        break;
    }
    mBlend = Blend::Running;
    mLength_s = length_s;
    mRequestedTarget = target;
}

FrontEndBackdrop& getFrontEndBackdrop()
{
    static FrontEndBackdrop backdrop;
    return backdrop;
}

} // namespace Vornak::dov
