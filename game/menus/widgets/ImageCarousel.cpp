/*
 * Requests go into a ring buffer, and `startNextScroll` takes one only while no slide runs. It
 * starts the morphs and moves the current index, then each tick of the pacer checks the slides
 * until `finishScroll` assigns the new items and takes the next request. The change of items
 * matches the picture: after a forward slide slot 3's window lies where slot 2 rests, and slot 2
 * receives the item slot 3 was showing. `initialise` comes first, as it finds the windows and
 * builds the morphs.
 */
#include "game/menus/widgets/ImageCarousel.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include "base/TimedParam.h"
#include "engine/core/world/PEntity.h"
#include "game/SimulationComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/menus/widgets/WindowMorph.h"

namespace Vornak::dov {

Plinth::PResult CarouselSlot::findWindows(Gui::Layout& layout, const char* carouselName, uint32_t index)
{
    mImage = findWidgetPart(layout, carouselName, "__auto_ImageContainer/__auto_Image_%u", index);
    if (!mImage)
        return Plinth::PE_NOT_FOUND;
    mForwardAnimation = nullptr;
    mBackwardAnimation = nullptr;
    Gui::Window* overlay = findWidgetPart(layout, mImage->getName(), "__auto_overlay");
    if (!overlay)
        return Plinth::PE_NOT_FOUND;
    mRattle = overlay->getAnimation("ZRattle");
    if (mRattle)
        mRattle->setDuration(kRattleSeconds);
    // Area and colours are the slot's resting state: the morphs run between them and `updateSlots`
    // writes them back, so they must be read while the window is at rest.
    mImage->captureBaseSpatialData();
    mBaseArea = mImage->getBaseArea();
    mImage->getProperty(mColours, "ImageColours");
    return Plinth::PE_OK;
}

Gui::Window* CarouselSlot::findButtonWindow(Gui::Layout& layout) const
{
    return findWidgetPart(layout, mImage->getName(), "__auto_imagebutton");
}

void CarouselSlot::setGlowBoost(float offset, float amplitude)
{
    if (!mButton.mGlowBoost)
        return;
    mButton.mGlowBoost->mOffset = offset;
    mButton.mGlowBoost->mAmplitude = amplitude;
}

template <uint32_t SlotCount>
Plinth::PResult ImageCarousel<SlotCount>::initialise(Gui::Layout& layout, const char* carouselName,
                                                     Event::ConnectionManager& connections, float glowOffset,
                                                     float glowAmplitude)
{
    // The slots share these two handlers, so old connections go once, before the loop; dropping
    // them per slot would cut off slots already set up. For the same reason each slot connects
    // without asking whether the pair is known.
    connections.disconnect(&ImageCarousel::onBackwardSlot, this);
    connections.disconnect(&ImageCarousel::onForwardSlot, this);
    for (uint32_t k = 0; k < SlotCount; ++k) {
        // Of five slots, 0 and 1 scroll backward, 3 and 4 forward. Slot 2 is passed a handler too,
        // but has no button to connect it to.
        auto handler = k < kMiddleSlot ? &ImageCarousel::onBackwardSlot : &ImageCarousel::onForwardSlot;
        if (const Plinth::PResult result = mSlots[k].initialise(layout, carouselName, k, connections, handler, this,
                                                                k != kMiddleSlot, glowOffset, glowAmplitude))
            return result;
    }
    for (uint32_t k = 0; k + 1 < SlotCount; ++k) {
        CarouselSlot& left = mSlots[k];
        CarouselSlot& right = mSlots[k + 1];
        const WindowMorphState leftState{left.mImage, left.mBaseArea, left.mColours};
        const WindowMorphState rightState{right.mImage, right.mBaseArea, right.mColours};
        if (const Plinth::PResult result = createWindowMorphAnimation(leftState, rightState, left.mBackwardAnimation))
            return result;
        if (const Plinth::PResult result = createWindowMorphAnimation(rightState, leftState, right.mForwardAnimation))
            return result;
    }
    return Plinth::PE_OK;
}

template <uint32_t SlotCount>
Plinth::PResult ImageCarousel<SlotCount>::queueScroll(uint32_t direction)
{
    if (mQueueLength == kQueueCapacity)
        return Plinth::PE_OK;
    // The write place wraps: with start 3 and two waiting, the new request goes to (3 + 2) % 4 =
    // 1.
    mQueue[(mQueueStart + mQueueLength) % kQueueCapacity] = direction;
    ++mQueueLength;
    return startNextScroll();
}

template <uint32_t SlotCount>
uint32_t ImageCarousel<SlotCount>::takeQueued()
{
    if (mQueueLength == 0)
        return kIdle;
    const uint32_t direction = mQueue[mQueueStart];
    mQueueStart = (mQueueStart + 1) % kQueueCapacity;
    --mQueueLength;
    return direction;
}

template <uint32_t SlotCount>
Plinth::PResult ImageCarousel<SlotCount>::startNextScroll()
{
    if (mScrollDirection != kIdle)
        return Plinth::PE_OK;
    mScrollDirection = takeQueued();
    if (mScrollDirection == kIdle)
        return Plinth::PE_OK;
    // CEGUI generates MouseClick events only while this is on, and the slot buttons listen for
    // them.
    CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(true);
    const bool forward = mScrollDirection == kForward;
    for (CarouselSlot& slot : mSlots) {
        if (Gui::Animation* slide = forward ? slot.mForwardAnimation : slot.mBackwardAnimation) {
            slide->setPosition(0.0f);
            slide->setDuration(kSlideSeconds);
            slide->start();
        }
    }
    playInterfaceSound(forward ? kForwardSound : kBackwardSound);
    // Wraps both ways: with 7 items, forward from 6 gives 0 and backward from 0 gives 7 - 1 = 6.
    // An empty list leaves the index alone.
    if (const uint32_t count = mItems.getCount())
        mCurrentIndex = forward ? (mCurrentIndex + 1) % count : (mCurrentIndex == 0 ? count : mCurrentIndex) - 1;
    Game::SimulationComponent* pacer = nullptr;
    if (mEntity && Game::SimulationComponent::findSimulationComponent(pacer, *mEntity) == Plinth::PE_OK &&
        pacer->connectEveryTick(&ImageCarousel::onScrollUpdate, this))
        mPacer = pacer;
    onScrollStarted();
    // Nothing would ever end the slide.
    if (!mPacer)
        finishScroll();
    return Plinth::PE_OK;
}

template <uint32_t SlotCount>
void ImageCarousel<SlotCount>::updateSlots(uint32_t parts)
{
    const uint32_t count = mItems.getCount();
    if (count == 0)
        return;
    uint32_t item = mCurrentIndex;
    // The index has already moved, so during a slide the step is undone: with 7 items, forward
    // from 0 makes it 1, and (1 + 7 - 1) % 7 = 0 again. Adding the count keeps the unsigned
    // subtraction from going below zero.
    if (mScrollDirection == kForward)
        item = (item + count - 1) % count;
    else if (mScrollDirection == kBackward)
        item = (item + 1) % count;
    for (CarouselSlot& slot : mSlots) {
        if (slot.mImage && (parts & kImages)) {
            slot.mImage->setProperty("Image", mItems[item].mImage.getText());
            slot.mImage->setProperty("Overlay", mItems[item].mOverlay.getText());
            slot.mImage->setPropertyByName("ImageColours", slot.mColours);
        }
        if (slot.mImage && slot.mImage->getWindow() && (parts & kAreas))
            slot.mImage->getWindow()->setArea(slot.mBaseArea);
        // With fewer items than slots, the same item shows in several slots.
        item = (item + 1) % count;
    }
}

template <uint32_t SlotCount>
bool ImageCarousel<SlotCount>::anySlideRuns() const
{
    for (const CarouselSlot& slot : mSlots) {
        for (const Gui::Animation* slide : {slot.mForwardAnimation, slot.mBackwardAnimation}) {
            if (slide && slide->isRunning())
                return true;
        }
    }
    return false;
}

template <uint32_t SlotCount>
void ImageCarousel<SlotCount>::onScrollUpdate(float)
{
    if (!anySlideRuns())
        finishScroll();
}

template <uint32_t SlotCount>
void ImageCarousel<SlotCount>::finishScroll()
{
    if (mPacer)
        mPacer->disconnectTick(&ImageCarousel::onScrollUpdate, this);
    mPacer = nullptr;
    // A slide ended early must not move the windows after they snapped back.
    for (CarouselSlot& slot : mSlots) {
        for (Gui::Animation* slide : {slot.mForwardAnimation, slot.mBackwardAnimation}) {
            if (slide && slide->isRunning())
                slide->stop();
        }
    }
    // Must precede the calls below: otherwise `updateSlots` would step back to the old items and
    // `startNextScroll` would return without taking a request.
    mScrollDirection = kIdle;
    updateSlots(kAllSlotParts);
    onScrollFinished();
    // Without a pacer the two methods call each other until the queue is empty.
    startNextScroll();
}

template <uint32_t SlotCount>
void ImageCarousel<SlotCount>::onBackwardSlot(const ButtonEvent*)
{
    queueScroll(kBackward);
}

template <uint32_t SlotCount>
void ImageCarousel<SlotCount>::onForwardSlot(const ButtonEvent*)
{
    queueScroll(kForward);
}

template class ImageCarousel<5>;

} // namespace Vornak::dov
