// The front-end backdrop's requests: what each one leaves in the shared record from each state of
// its blend.
#include <gtest/gtest.h>

#include "game/menus/framework/FrontEndBackdrop.h"

namespace Vornak::dov {
namespace {

using Blend = FrontEndBackdrop::Blend;

// Each row holds a starting record and the record expected after one identical request, target 2
// over 0.5 seconds. The request runs on a copy, and all five fields are compared, so a field that
// should have stayed untouched is checked too.
TEST(FrontEndBackdrop, ARequestRetargetsARunningBlendRescalesAnIdleOneAndRestartsOnlyForANewTarget)
{
    // Fields run current target, requested target, blend, length, elapsed. The idle row has done
    // 0.5 of 2.0 seconds, a quarter, so it resumes at 0.125 of the new 0.5. The running row keeps
    // 2.0 and 0.4, ignoring the requested length.
    const struct {
        const char* what;
        FrontEndBackdrop before;
        FrontEndBackdrop after;
    } cases[] = {
        {"a running blend only changes its target", {1, 3, Blend::Running, 2.0f, 0.4f},
         {1, 2, Blend::Running, 2.0f, 0.4f}},
        {"an idle blend keeps its share of the new length", {1, 3, Blend::Idle, 2.0f, 0.5f},
         {1, 2, Blend::Running, 0.5f, 0.125f}},
        {"an idle blend without a length starts at zero", {1, 3, Blend::Idle, 0.0f, 0.7f},
         {1, 2, Blend::Running, 0.5f, 0.0f}},
        {"after a blend, the target shown already", {2, 3, Blend::Finished, 1.0f, 1.0f},
         {2, 2, Blend::Finished, 1.0f, 1.0f}},
        {"after a blend, the target asked for already", {1, 2, Blend::Finished, 1.0f, 1.0f},
         {1, 2, Blend::Finished, 1.0f, 1.0f}},
        {"after a blend, a new target starts over", {1, 3, Blend::Finished, 1.0f, 1.0f},
         {1, 2, Blend::Running, 0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrontEndBackdrop backdrop = c.before;
        backdrop.request(2, 0.5f);
        EXPECT_EQ(backdrop.mCurrentTarget, c.after.mCurrentTarget);
        EXPECT_EQ(backdrop.mRequestedTarget, c.after.mRequestedTarget);
        EXPECT_EQ(backdrop.mBlend, c.after.mBlend);
        EXPECT_FLOAT_EQ(backdrop.mLength_s, c.after.mLength_s);
        EXPECT_FLOAT_EQ(backdrop.mElapsed_s, c.after.mElapsed_s);
    }
}

} // namespace
} // namespace Vornak::dov
