/*
 * Supplies the loading label's dot texts and the pro tips. The tips come from a bag of indices:
 * each draw picks one by a random number and takes it out, and when few are left compared with the
 * draws made, the bag is filled again. The bag's order lives in one shared object that getTipBag()
 * creates on first use, so its state carries over from one loading screen to the next.
 */
#include "game/application/LoadingScreenTips.h"

#include "engine/core/threads/PTimer.h"

namespace Vornak::dov {

// Adjacent literals join into one tip and only a comma ends it. A dropped comma would merge two
// tips and leave the last entry null, which draw() could then return.
const char* const kProTips[kProTipCount] = {
    "Press and hold [image-size='w:112 h:50'][image='set:Xbox360ControllerWidgets image:ButtonStart'] to get help "
    "about your current role.",
    "Players' mojo can change over the course of a game and affects their performance in pressure situations.",
    "Starting pitchers don't perform as well when used as relievers, and likewise relievers are at a disadvantage "
    "when used as starters.",
    "Players perform best at their designated primary position and decently at their secondary position; they are "
    "much worse at other positions.",
    "Starting pitchers don't recover as quickly between games as relievers/closers; be wary of using them on less "
    "than two games rest.",
    "Play at higher ego to gain more StarPoints!",
    "When on offense in co-op, one person bats while the other handles baserunning; you'll alternate roles each "
    "at-bat.",
    "When on defense in co-op, one person pitches while the other handles fielding; you'll alternate roles each "
    "inning.",
    "Play season mode to level up and improve your team with new staff members and abilities.",
    "You can change the appearance of your players from the my team menu or the customize menu.",
    "Press [image-size='w:30 h:30'][image='set:Xbox360ControllerWidgets image:ButtonY'] to make a substitution "
    "before a pitch.",
    "Choose when to steal wisely. Your runners will take smaller leadoffs if you steal too often.",
    "Perform a power swing by pulling and then pushing [image-size='w:50 h:50'][image='set:Xbox360ControllerWidgets "
    "image:ThumbStickR']. Time it right for massive power.",
    "Control individual base runners precisely by selecting them with [image-size='w:50 h:50']"
    "[image='set:Xbox360ControllerWidgets image:ThumbStickL'] and sending them to a base with "
    "[image-size='w:50 h:50'][image='set:Xbox360ControllerWidgets image:ThumbStickR']",
    "Advance or return all runners by holding [image-size='w:50 h:50'][image='set:Xbox360ControllerWidgets "
    "image:ShoulderLeft'] or [image-size='w:50 h:50'][image='set:Xbox360ControllerWidgets image:ShoulderRight']. "
    "Hold both to freeze all runners.",
    "Freeze your selected runner by pressing [image-size='w:50 h:50'][image='set:Xbox360ControllerWidgets "
    "image:ThumbStickR'].",
    "Take a moment to consider a bunt, steal, or hit-and-run by stepping out with [image-size='w:28 h:28']"
    "[image='Xbox360ControllerWidgets/TriggerRight'].",
    "You can hold [image-size='w:28 h:28'][image='Xbox360ControllerWidgets/TriggerRight'] as the play begins to "
    "immediately step out of the batter's box.",
    "You can increase or decrease the difficulty of an ongoing season by going into the 'adjust ego' screen "
    "available when resuming an existing season.",
    "ego controls how difficult the game is for you. different players on the same team can play with different "
    "egos.",
    "the global stats leaderboards are tracked for any game you play against the CPU",
    "You can customize how every player on your team looks! Check out the customize menu.",
    "You can return all modifiers assigned to a player by pressing [image-size='w:50 h:50']"
    "[image='set:Xbox360ControllerWidgets image:ThumbStickR'] in the team development screen.",
};

namespace {

constexpr const char* kLoadingDots[] = {"LOADING", "LOADING.", "LOADING..", "LOADING..."};
constexpr int32_t kLastDots = 3;
// Fewer remaining tips per draw since the refill than this starts a new round.
constexpr float kRefillShare = 0.2f;

} // namespace

const char* advanceLoadingDots(int32_t& dotIndex)
{
    // Any index outside 0 to 2 restarts at 0, so 3 wraps and a stray value cannot read past the
    // table. Starting from 0, the first text given is "LOADING." with one dot.
    dotIndex = dotIndex >= 0 && dotIndex < kLastDots ? dotIndex + 1 : 0;
    return kLoadingDots[dotIndex];
}

TipBag::TipBag(uint32_t counter)
{
    mCounter.mCounter = counter;
    refill();
}

void TipBag::refill()
{
    mDrawsSinceRefill = 0;
    // When the array cannot be sized the bag counts as empty. As the draw count is 0 too, draw()
    // then gives empty texts and does not retry until refill() is called again.
    if (mRemaining.resize(kProTipCount) != Plinth::PE_OK) {
        mRemainingCount = 0;
        return;
    }
    for (uint32_t i = 0; i < kProTipCount; ++i)
        mRemaining[i] = int32_t(i);
    mRemainingCount = kProTipCount;
}

const char* TipBag::draw()
{
    // The first test keeps the division from a zero divisor. With 23 tips, 19 draws leave 4 and
    // 4/19 is about 0.21, so drawing goes on; 20 draws leave 3 and 3/20 is 0.15, so the 21st draw
    // starts with a full bag. A tip shown just before the refill can therefore come again at once.
    if (mDrawsSinceRefill > 0 && float(mRemainingCount) / float(mDrawsSinceRefill) < kRefillShare)
        refill();
    const uint32_t value = randomUint32(mCounter);
    // Must come before the modulo, which would otherwise divide by zero.
    if (mRemainingCount == 0)
        return "";
    const uint32_t slot = value % mRemainingCount;
    const int32_t tip = mRemaining[slot];
    // The last remaining index fills the gap, so removal needs no shifting. From a full bag, value
    // 50 gives slot 4: tip 4 is taken, index 22 moves into slot 4 and 22 remain. If the slot is
    // the last one, it is copied onto itself.
    mRemaining[slot] = mRemaining[--mRemainingCount];
    ++mDrawsSinceRefill;
    return kProTips[tip];
}

TipBag& getTipBag()
{
    // The time is read only when the bag is first built; later calls return the same bag and do
    // not seed it again.
    static TipBag bag(uint32_t(int32_t(Plinth::PTimer::GetTime())));
    return bag;
}

} // namespace Vornak::dov
