// The five-slot carousel over three items: what the slots show, slides forward and backward with
// their sounds and morphs, the queue of requests, the slot buttons, an entity without a simulation
// component, and a slot without its overlay.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "base/PendingDispatchQueue.h"
#include "base/TimedParam.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "game/SimulationComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/ImageCarousel.h"

namespace Vornak::dov {
namespace {

using Testing::clickAt;
using Testing::pointerAt;
using Testing::property;
using Testing::window;

// Slot k is 200 pixels wide at x 40 + 250 k, y 200-400, with its own colours; every slot has an
// overlay and a button in front of it, the middle one included. The second carousel's middle slot
// lacks its overlay.
std::string colours(int slot)
{
    const std::string c = "FF0000" + std::to_string(10 + slot);
    return "tl:" + c + " tr:" + c + " bl:" + c + " br:" + c;
}

std::string carousel(const std::string& name, bool overlayInMiddle)
{
    std::string slots;
    for (int k = 0; k < 5; ++k) {
        const int left = 40 + 250 * k;
        std::string parts = window("MenuTests/Button", "__auto_imagebutton", "{{0,0},{0,0},{1,0},{1,0}}",
                                   "<UserString name=\"ZOrder\" value=\"5\"/>");
        if (k != 2 || overlayInMiddle)
            parts += window("DefaultWindow", "__auto_overlay", "{{0,0},{0,0},{1,0},{1,0}}");
        slots += window("MenuTests/Panel", "__auto_Image_" + std::to_string(k),
                        "{{0," + std::to_string(left) + "},{0,0},{0," + std::to_string(left + 200) + "},{1,0}}",
                        property("ImageColours", colours(k)) + parts);
    }
    return window("DefaultWindow", name, "{{0,0},{0,200},{0,1280},{0,400}}",
                  window("DefaultWindow", "__auto_ImageContainer", "{{0,0},{0,0},{1,0},{1,0}}", slots));
}

// Counts the two hooks the derived carousels use.
class CountingCarousel : public ImageCarousel<5> {
public:
    void onScrollStarted() override { ++mStarted; }
    void onScrollFinished() override { ++mFinished; }

    int mStarted = 0;
    int mFinished = 0;
};

class ImageCarouselTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;
    using Sounds = std::vector<int32_t>;

    ImageCarouselTest()
    {
        pointerAt(1270.0f, 10.0f);
        EXPECT_EQ(mEntity.addComponent(mPacer), Plinth::PE_OK);
        mPacer.attachLogic(mCluster, &mQueue);
        mPacer.activateSimulation();
        EXPECT_EQ(mCarousel.initialise(mMenu.layout(), "Menu/Carousel", mConnections, 2.5f, 0.75f), Plinth::PE_OK);
        for (const char* item : {"Logos/Team0", "Logos/Team1", "Logos/Team2"}) {
            CarouselItem entry;
            entry.mImage.set(item);
            mCarousel.mItems.add(entry);
        }
        mCarousel.mItems[1].mOverlay.set("Logos/Locked");
        mCarousel.mEntity = &mEntity;
        mCarousel.updateSlots(ImageCarousel<5>::kAllSlotParts);
    }
    // The slots' images of those items, in slot order.
    static Lines items(std::initializer_list<int> indices)
    {
        Lines images;
        for (const int index : indices)
            images.push_back("Logos/Team" + std::to_string(index));
        return images;
    }
    Lines shown()
    {
        Lines images;
        for (const CarouselSlot& slot : mCarousel.mSlots)
            images.push_back(slot.mImage->getWindow()->getProperty("Image").c_str());
        return images;
    }
    // GUI time and simulation updates pass until the carousel is idle, at most two seconds.
    void settle()
    {
        for (int step = 0; step < 120 && mCarousel.mScrollDirection != ImageCarousel<5>::kIdle; ++step) {
            Testing::stepGui(1.0f / 60.0f);
            mPacer.tickTimers(1.0f / 60.0f);
        }
    }
    static void clickSlot(int slot) { clickAt(140.0f + 250.0f * float(slot), 300.0f); }

    Testing::MenuTestHost mHost;
    Input::InputOwner& mUser = mHost.addUser(0);
    // The broken carousel lies behind the one the clicks reach.
    Testing::MenuLayout mMenu{carousel("Broken", false) + carousel("Carousel", true)};
    Event::ConnectionManager mConnections;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Plinth::PEntity mEntity;
    Game::SimulationComponent mPacer;
    CountingCarousel mCarousel;
};

TEST_F(ImageCarouselTest, SlotsShowTheItemsFromTheCurrentOneAndWrap)
{
    EXPECT_EQ(shown(), items({0, 1, 2, 0, 1}));
    const CEGUI::Window& second = *mCarousel.mSlots[1].mImage->getWindow();
    EXPECT_EQ(second.getProperty("Overlay"), CEGUI::String("Logos/Locked"));
    EXPECT_EQ(mCarousel.mSlots[0].mImage->getWindow()->getProperty("Overlay"), CEGUI::String(""));
    EXPECT_EQ(second.getProperty("ImageColours"), CEGUI::String(colours(1)));
    ASSERT_NE(mCarousel.mSlots[0].mRattle, nullptr);
    EXPECT_FLOAT_EQ(mCarousel.mSlots[0].mRattle->getSpeed(), 1.0f / 0.5f);
    // Morphs into the neighbours: none out of the row at either end.
    EXPECT_EQ(mCarousel.mSlots[0].mForwardAnimation, nullptr);
    EXPECT_EQ(mCarousel.mSlots[4].mBackwardAnimation, nullptr);
    for (int k = 1; k < 4; ++k) {
        EXPECT_NE(mCarousel.mSlots[k].mForwardAnimation, nullptr) << k;
        EXPECT_NE(mCarousel.mSlots[k].mBackwardAnimation, nullptr) << k;
    }
}

TEST_F(ImageCarouselTest, ASlideMorphsTheSlotsIntoTheirNeighboursAndThenTheImagesMove)
{
    const struct {
        uint32_t direction;
        int32_t sound;
        uint32_t index;
        Lines after;
    } cases[] = {
        {ImageCarousel<5>::kForward, 15, 1, items({1, 2, 0, 1, 2})},
        {ImageCarousel<5>::kBackward, 16, 0, items({0, 1, 2, 0, 1})},
        // Backward from the first item wraps to the last.
        {ImageCarousel<5>::kBackward, 16, 2, items({2, 0, 1, 2, 0})},
    };
    int scrolls = 0;
    for (const auto& c : cases) {
        const Lines before = shown();
        EXPECT_EQ(mCarousel.queueScroll(c.direction), Plinth::PE_OK);
        ++scrolls;
        EXPECT_EQ(mCarousel.mCurrentIndex, c.index);
        EXPECT_EQ(mHost.takeSounds(), Sounds({c.sound}));
        EXPECT_EQ(mCarousel.mStarted, scrolls);
        // Half way the windows are between the places; the images stay until the slide ends.
        Testing::stepGui(0.125f);
        mPacer.tickTimers(0.125f);
        mPacer.tickTimers(0.0f);
        EXPECT_EQ(shown(), before);
        const float middleLeft = mCarousel.mSlots[2].mImage->getWindow()->getUnclippedOuterRect().get().left();
        EXPECT_GT(std::abs(middleLeft - 540.0f), 10.0f) << c.direction;
        EXPECT_LT(std::abs(middleLeft - 540.0f), 250.0f) << c.direction;
        settle();
        EXPECT_EQ(mCarousel.mScrollDirection, ImageCarousel<5>::kIdle);
        EXPECT_EQ(mCarousel.mFinished, scrolls);
        EXPECT_EQ(shown(), c.after);
        // Snapped back to its place and colours.
        EXPECT_FLOAT_EQ(mCarousel.mSlots[2].mImage->getWindow()->getUnclippedOuterRect().get().left(), 540.0f);
        EXPECT_EQ(mCarousel.mSlots[2].mImage->getWindow()->getProperty("ImageColours"), CEGUI::String(colours(2)));
    }
}

TEST_F(ImageCarouselTest, FiveQuickClicksOnARightSlotDuringASlideQueueFourAndDropTheFifth)
{
    clickSlot(3);
    EXPECT_EQ(mCarousel.mCurrentIndex, 1u);
    for (int click = 0; click < 5; ++click)
        clickSlot(4);
    EXPECT_EQ(mCarousel.mQueueLength, 4u);
    EXPECT_EQ(mCarousel.mCurrentIndex, 1u);
    for (int slide = 0; slide < 5; ++slide)
        settle();
    // One slide after another: five in all.
    EXPECT_EQ(mCarousel.mStarted, 5);
    EXPECT_EQ(mCarousel.mFinished, 5);
    EXPECT_EQ(mCarousel.mCurrentIndex, 5u % 3u);
    EXPECT_EQ(mHost.takeSounds(), Sounds(5, 15));
    EXPECT_EQ(mCarousel.mQueueLength, 0u);
}

TEST_F(ImageCarouselTest, LeftSlotsScrollBackTheMiddleSlotDoesNothingAndTheButtonsGlowAsAsked)
{
    clickSlot(2);
    EXPECT_EQ(mCarousel.mStarted, 0);
    clickSlot(0);
    settle();
    clickSlot(1);
    settle();
    EXPECT_EQ(mHost.takeSounds(), Sounds({16, 16}));
    EXPECT_EQ(mCarousel.mCurrentIndex, 1u);
    EXPECT_EQ(mCarousel.mSlots[2].mButton.mWindow, nullptr);
    ASSERT_NE(mCarousel.mSlots[0].mButton.mGlowBoost, nullptr);
    EXPECT_EQ(mCarousel.mSlots[0].mButton.mGlowBoost->mOffset, 2.5f);
    EXPECT_EQ(mCarousel.mSlots[0].mButton.mGlowBoost->mAmplitude, 0.75f);

    // A second set-up replaces the slot buttons' connections: still one slide per click.
    EXPECT_EQ(mCarousel.initialise(mMenu.layout(), "Menu/Carousel", mConnections, 2.5f, 0.75f), Plinth::PE_OK);
    clickSlot(4);
    EXPECT_EQ(mCarousel.mQueueLength, 0u);
    settle();
    EXPECT_EQ(mCarousel.mStarted, 3);
}

TEST_F(ImageCarouselTest, WithoutASimulationComponentEachSlideEndsAtOnce)
{
    for (Plinth::PEntity* entity : {static_cast<Plinth::PEntity*>(nullptr), new Plinth::PEntity}) {
        mCarousel.mEntity = entity;
        const uint32_t start = mCarousel.mCurrentIndex;
        mCarousel.queueScroll(ImageCarousel<5>::kForward);
        EXPECT_EQ(mCarousel.mScrollDirection, ImageCarousel<5>::kIdle);
        EXPECT_EQ(mCarousel.mCurrentIndex, (start + 1) % 3);
        EXPECT_EQ(shown()[0], std::string("Logos/Team") + std::to_string((start + 1) % 3));
        // Nothing keeps moving the windows after they snapped back.
        for (const CarouselSlot& slot : mCarousel.mSlots) {
            for (const Gui::Animation* slide : {slot.mForwardAnimation, slot.mBackwardAnimation})
                EXPECT_FALSE(slide && slide->isRunning());
        }
        delete entity;
    }
    EXPECT_EQ(mCarousel.mFinished, 2);
    EXPECT_EQ(mHost.takeSounds(), Sounds({15, 15}));
}

TEST_F(ImageCarouselTest, ACarouselWithoutItemsScrollsNowhere)
{
    CountingCarousel empty;
    EXPECT_EQ(empty.initialise(mMenu.layout(), "Menu/Carousel", mConnections, 1.0f, 0.1f), Plinth::PE_OK);
    empty.queueScroll(ImageCarousel<5>::kBackward);
    empty.updateSlots(ImageCarousel<5>::kAllSlotParts);
    EXPECT_EQ(empty.mCurrentIndex, 0u);
    EXPECT_EQ(empty.mFinished, 1);
}

TEST_F(ImageCarouselTest, ASlotWithoutItsOverlayFailsTheSetUpAndLeavesTheLaterSlots)
{
    Gui::Testing::ErrorSink errors;
    CountingCarousel broken;
    EXPECT_EQ(broken.initialise(mMenu.layout(), "Menu/Broken", mConnections, 1.0f, 0.1f), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(errors.count("Window Menu/Broken/__auto_ImageContainer/__auto_Image_2/__auto_overlay could not be found"),
              1u);
    EXPECT_NE(broken.mSlots[1].mImage, nullptr);
    EXPECT_NE(broken.mSlots[1].mButton.mWindow, nullptr);
    for (int k = 3; k < 5; ++k) {
        EXPECT_EQ(broken.mSlots[k].mImage, nullptr) << k;
        EXPECT_EQ(broken.mSlots[k].mButton.mWindow, nullptr) << k;
    }
    EXPECT_EQ(broken.mSlots[1].mBackwardAnimation, nullptr);

    // A carousel window that is not there at all.
    CountingCarousel missing;
    EXPECT_EQ(missing.initialise(mMenu.layout(), "Menu/Nowhere", mConnections, 1.0f, 0.1f), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(missing.mSlots[0].mImage, nullptr);
}

} // namespace
} // namespace Vornak::dov
