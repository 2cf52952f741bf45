#pragma once
// What the loading screens show besides their layouts: the "LOADING" label whose dots grow on a
// timer, and pro tips drawn from a bag that shows most of them before any comes again. Setting
// the texts into the "LoadingScreen" layout's windows waits for the GUI layer.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "engine/core/containers/PArray.h"

namespace Vornak::dov {

inline constexpr uint32_t kProTipCount = 23;
// The tips by index, with their GUI markup.
extern const char* const kProTips[kProTipCount];

// The next of "LOADING", "LOADING.", "LOADING..", "LOADING...": the index moves on by one and
// back to 0 after 3.
const char* advanceLoadingDots(int32_t& dotIndex);

// Draws tip indices without putting them back until fewer than a fifth of the draws since the
// last refill remain; the draws follow a counter hashed like the game's random draws.
class TipBag {
public:
    explicit TipBag(uint32_t counter);

    // Every index back in the bag, in order.
    void refill();
    // The text of a tip taken from the bag.
    const char* draw();

    uint32_t getRemainingCount() const { return mRemainingCount; }
    uint32_t getDrawsSinceRefill() const { return mDrawsSinceRefill; }

private:
    RandomState mCounter;
    Plinth::PArray<int32_t> mRemaining;
    uint32_t mRemainingCount = 0;
    uint32_t mDrawsSinceRefill = 0;
};

// The loading screen's bag, seeded on first use with the whole seconds since the engine started.
TipBag& getTipBag();

} // namespace Vornak::dov
