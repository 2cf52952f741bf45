#pragma once
// Five images of a circular list in five fixed slots, the middle one in focus: a scroll slides all
// five a place over in 0.25 s, the windows morphing into their neighbours' places, and then the
// images are reassigned and the windows snap back. Requests that come during a slide wait, four at
// most, and play one after another. Clicking one of the two slots left of the middle scrolls
// backward, one right of it forward. A slide ends on the owner entity's simulation updates; an
// entity without a simulation component ends each slide at once. Team and stadium selection
// derive from it and fill its items.
#include <cstdint>

#include <CEGUI/String.h>
#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>

#include "base/ConnectionManager.h"
#include "base/Vector.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/ImageButton.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Game {
class SimulationComponent;
}
namespace Vornak::Gui {
class Animation;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

struct CarouselItem {
    Plinth::PString mImage;
    // Empty for none.
    Plinth::PString mOverlay;
};

class CarouselSlot {
public:
    static constexpr float kRattleSeconds = 0.5f;

    // Slot `index` of the carousel window: its image, the carousel's part
    // "__auto_ImageContainer/__auto_Image_<index>", the image's parts "__auto_overlay" and, with a
    // button, "__auto_imagebutton", whose presses go to `handler` on `owner` (connected again at
    // every set-up). PE_NOT_FOUND when the image or its overlay is missing.
    template <class Owner, class Result, class Declarer>
    Plinth::PResult initialise(Gui::Layout& layout, const char* carouselName, uint32_t index,
                               Event::ConnectionManager& connections, Result (Declarer::*handler)(const ButtonEvent*),
                               Owner* owner, bool withButton, float glowOffset, float glowAmplitude)
    {
        if (const Plinth::PResult result = findWindows(layout, carouselName, index))
            return result;
        if (withButton) {
            mButton.initialise(findButtonWindow(layout), connections, handler, owner, true, true);
            setGlowBoost(glowOffset, glowAmplitude);
        }
        return Plinth::PE_OK;
    }

    Gui::Window* mImage = nullptr;
    // Into the place and colours of the slot on the left (none in slot 0), and on the right (none
    // in the last slot).
    Gui::Animation* mForwardAnimation = nullptr;
    Gui::Animation* mBackwardAnimation = nullptr;
    Gui::Animation* mRattle = nullptr;
    // As set up, in scale relative to the parent.
    CEGUI::URect mBaseArea;
    CEGUI::String mColours;
    ImageButton mButton;

private:
    Plinth::PResult findWindows(Gui::Layout& layout, const char* carouselName, uint32_t index);
    Gui::Window* findButtonWindow(Gui::Layout& layout) const;
    void setGlowBoost(float offset, float amplitude);
};

template <uint32_t SlotCount>
class ImageCarousel {
public:
    static constexpr uint32_t kIdle = 0;
    static constexpr uint32_t kForward = 1;
    static constexpr uint32_t kBackward = 2;
    static constexpr uint32_t kQueueCapacity = 4;
    static constexpr uint32_t kMiddleSlot = SlotCount / 2;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr int32_t kForwardSound = 15;
    static constexpr int32_t kBackwardSound = 16;
    // Every bit: images and colours, and areas.
    static constexpr uint32_t kImages = 1;
    static constexpr uint32_t kAreas = 2;
    static constexpr uint32_t kAllSlotParts = ~0u;

    virtual ~ImageCarousel() = default;
    virtual void onScrollStarted() {}
    virtual void onScrollFinished() {}

    // The slots in order, then the morphs between neighbours; the first failure is returned and the
    // later slots are left as they were.
    Plinth::PResult initialise(Gui::Layout& layout, const char* carouselName, Event::ConnectionManager& connections,
                               float glowOffset, float glowAmplitude);
    // Forward or backward, after the requests already waiting; dropped when four wait. Always 0.
    Plinth::PResult queueScroll(uint32_t direction);
    // The next waiting request, unless a slide runs. Always 0.
    Plinth::PResult startNextScroll();
    // Slot k shows item (first + k) modulo the count, where first is the current index, or during
    // a slide the index the slide started from.
    void updateSlots(uint32_t parts);

    void onBackwardSlot(const ButtonEvent* event);
    void onForwardSlot(const ButtonEvent* event);
    void onScrollUpdate(float seconds);

    // The item in slot 0; the middle slot shows this + 2.
    uint32_t mCurrentIndex = 0;
    // Whose simulation component ends the slides; set by the owner.
    Plinth::PEntity* mEntity = nullptr;
    CarouselSlot mSlots[SlotCount];
    Vector<CarouselItem> mItems;
    uint32_t mScrollDirection = kIdle;
    uint32_t mQueueStart = 0;
    uint32_t mQueueLength = 0;
    uint32_t mQueue[kQueueCapacity] = {};

private:
    uint32_t takeQueued();
    bool anySlideRuns() const;
    void finishScroll();

    // The component whose updates the running slide waits on.
    Game::SimulationComponent* mPacer = nullptr;
};

extern template class ImageCarousel<5>;

} // namespace Vornak::dov
