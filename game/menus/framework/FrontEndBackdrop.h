#pragma once
// The scenery behind the front end's screens, one record for the process: the target it shows,
// the one a screen asked for, and the blend between them. Screens only ask; whatever draws the
// backdrop reads the record and plays the blend.
#include <cstdint>

namespace Vornak::dov {

struct FrontEndBackdrop {
    enum class Blend : uint32_t { Idle = 0, Running = 1, Finished = 2 };

    // Asks for the target with a blend of that length. A running blend only changes where it
    // goes; an idle one keeps its progress as a share of the new length; after a blend, asking
    // for a target already shown or asked for changes nothing else, while a new one starts the
    // blend from its beginning.
    void request(uint32_t target, float length_s);

    uint32_t mCurrentTarget = 0;
    uint32_t mRequestedTarget = 0;
    Blend mBlend = Blend::Idle;
    float mLength_s = 0.0f;
    float mElapsed_s = 0.0f;
};

FrontEndBackdrop& getFrontEndBackdrop();

} // namespace Vornak::dov
