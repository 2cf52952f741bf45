/*
 * Runs two independent effects on one entity: a repeating timer that draws images from a shuffled
 * list and fades each in over the last, and a fence layout that slides until told to stop.
 * Initialising hides the images and the fence, starts the timer and fills the list, so it has to
 * come before the cycle. The fence's flag makes repeated starts and stops harmless, and a delayed
 * hide finishes each fade-out.
 */
#include "game/menus/framework/BackgroundCycle.h"

#include <iterator>

#include <CEGUI/Window.h>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

// The shuffle's arrays and the timer's connection own storage: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sBackgroundCycleClass,
                        Plinth::PCompiledClassDescriptor<BackgroundCycle, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("BackgroundCycle"));

namespace {

constexpr const char* kImagesWindow = "Backgrounds";
constexpr const char* kImageWindowFormat = "Backgrounds/BG%d";
constexpr const char* kFenceRoot = "Root";
constexpr const char* kFenceStrips[] = {"Root/Background/ChainLinkBG1", "Root/Background/ChainLinkBG2"};

// The window's UI animation of that name, lasting `seconds`, from its start.
void startAnimation(Gui::Window& window, const char* name, float seconds)
{
    if (Gui::Animation* animation = window.getAnimation(name)) {
        animation->setDuration(seconds);
        animation->start();
    }
}

} // namespace

Gui::Layout* BackgroundCycle::getBackgroundLayout() const { return layoutOf(*this, kBackgroundLayout); }

Gui::Layout* BackgroundCycle::getFenceLayout() const { return layoutOf(*this, kFenceLayout); }

void BackgroundCycle::initialise()
{
    Gui::Layout* layout = getBackgroundLayout();
    Gui::Window* images = layout ? layout->findWindow(kImagesWindow) : nullptr;
    if (!images || !images->getWindow())
        return;
    // Each child counts as one image, and the cycle later finds image i by the name
    // "Backgrounds/BG<i>", so the children's names must run from BG0 without a gap.
    const uint32_t count = uint32_t(images->getWindow()->getChildCount());
    if (count >= 1) {
        for (uint32_t index = 0; index < count; ++index)
            images->getWindow()->getChildAtIdx(index)->setVisible(false);
        // BG0 matches the initial mCurrentImage of 0, so the first cycle moves its image in front
        // of the right window.
        if (Gui::Window* first = layout->getWindowFormatted(kImageWindowFormat, 0))
            first->show();
        if (getOwner())
            mCycleTimerConnection =
                getOwner()->connectRepeating(kCyclePeriod_s, &BackgroundCycle::cycle, this, false);
    }
    if (Gui::Layout* fence = getFenceLayout())
        fence->hide();
    mAllImages.clear();
    for (uint32_t index = 0; index < count; ++index)
        mAllImages.add(index);
    // The first pass holds image 0 as well, although it is already on screen, so a pick can equal
    // the image shown.
    mRemainingImages = mAllImages;
}

uint32_t BackgroundCycle::pickShuffled()
{
    // An empty list means that the pass is over, and the full set starts the next one.
    if (mRemainingImages.getCount() == 0)
        mRemainingImages = mAllImages;
    const uint32_t count = mRemainingImages.getCount();
    // Still empty after the refill: there are no images at all, and 0 keeps the draw below from
    // choosing among none.
    if (count == 0)
        return 0;
    // The entries behind the picked one move down a place and the spare last one goes. With {0, 1,
    // 2, 3} and index 1, image 1 is picked, the list becomes {0, 2, 3, 3} and then {0, 2, 3}.
    uint32_t index = randomChoice(getGlobalRandomState(), count);
    const uint32_t picked = mRemainingImages[index];
    for (; index + 1 < count; ++index)
        mRemainingImages[index] = mRemainingImages[index + 1];
    mRemainingImages.removeLast();
    return picked;
}

void BackgroundCycle::cycle(float)
{
    const uint32_t next = pickShuffled();
    if (Gui::Layout* layout = getBackgroundLayout()) {
        // Looked up before the current image changes below: this is the window that the new one
        // has to cover.
        Gui::Window* shown = layout->getWindowFormatted(kImageWindowFormat, mCurrentImage);
        if (Gui::Window* incoming = layout->getWindowFormatted(kImageWindowFormat, int32_t(next))) {
            // The old image stays: the new one covers it.
            if (shown && shown != incoming)
                incoming->moveInFront(shown);
            incoming->show();
            startAnimation(*incoming, "BackgroundCycle", kImageFade_s);
        }
    }
    // Recorded even when the layout or the window was not found, so the index follows the shuffle
    // and not what was drawn.
    mCurrentImage = int32_t(next);
}

void BackgroundCycle::startFenceSlide()
{
    if (mFenceSliding)
        return;
    Gui::Layout* fence = getFenceLayout();
    if (fence)
        fence->show();
    // Without the fence layout both strips stay null and the check below reports them.
    Gui::Window* strips[std::size(kFenceStrips)] = {};
    for (size_t index = 0; index < std::size(kFenceStrips); ++index)
        strips[index] = fence ? fence->findWindow(kFenceStrips[index]) : nullptr;
    Gui::Window* root = fence ? fence->findWindow(kFenceRoot) : nullptr;
    if (!strips[0] || !strips[1]) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Can not activate sliding fence backgroud, fences not found! \n");
        return;
    }
    // A fade-out of a moment ago would hide the fence that now slides again.
    if (getOwner())
        getOwner()->disconnectTick(&BackgroundCycle::hideFence, this);
    if (root)
        startAnimation(*root, "AlphaFade01", kFenceFade_s);
    // Both strips were checked above. Each goes back to its laid-out place first, so a slide that
    // follows an earlier one does not begin where that one left the strip.
    for (Gui::Window* strip : strips) {
        strip->restoreBaseSpatialData();
        startAnimation(*strip, "BackgroundFenceSlide", kFenceSlide_s);
    }
    mFenceSliding = true;
}

void BackgroundCycle::stopFenceSlide()
{
    if (!mFenceSliding)
        return;
    Gui::Layout* fence = getFenceLayout();
    Gui::Window* root = fence ? fence->findWindow(kFenceRoot) : nullptr;
    if (!root) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Can not disable sliding fence backgroud, fences not found! \n");
        return;
    }
    startAnimation(*root, "AlphaFade10", kFenceFade_s);
    // The wait equals the fade's length, so the layout is hidden when the fade has run out and not
    // while it is still visible.
    if (getOwner())
        getOwner()->connectOnce(kFenceFade_s, &BackgroundCycle::hideFence, this, false);
    // Cleared at once, while the fade-out still runs: a start within that half second is then
    // accepted and cancels the pending hide.
    mFenceSliding = false;
}

void BackgroundCycle::hideFence(float)
{
    if (Gui::Layout* fence = getFenceLayout())
        fence->hide();
}

void BackgroundCycle::resumeCycle()
{
    // The handle is empty when initialising found no images or no owner.
    if (mCycleTimerConnection)
        mCycleTimerConnection->resume();
}

} // namespace Vornak::dov
