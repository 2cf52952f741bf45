#pragma once
// The options' 0..100 settings row: a spinner whose value window shows the number in the row's
// format, and whose arrows, held by the pointer (button down to up) or by the stick, move the value
// faster the longer they are held (SliderAcceleration). Every shown change sounds and goes to the
// row's owner as a fraction; the owner also answers the value a hold starts from.
#include <cstdint>
#include <string>

#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "game/menus/widgets/MenuOption.h"
#include "game/menus/widgets/SpinnerControl.h"
#include "game/screens/options/SliderAcceleration.h"

namespace Vornak::Game {
class SimulationComponent;
}

namespace Vornak::dov {

class NumericAccelerationSlider : public MenuOption {
public:
    static constexpr int32_t kSoundUp = 60;
    static constexpr int32_t kSoundDown = 59;
    static constexpr const char* kLitArrow = "ffffaaaa";
    static constexpr const char* kUnlitArrow = "ffffffff";

    // Where the rows' values live, by row index, as fractions 0..1.
    class Values {
    public:
        virtual float getSliderValue(uint32_t index) const = 0;
        virtual void setSliderValue(uint32_t index, float value01) = 0;

    protected:
        ~Values() = default;
    };

    // The spinner on the layout's window of that name; `timerOwner`'s per-frame tick drives a hold.
    void setup(Gui::Layout& layout, const char* windowName, Game::SimulationComponent* timerOwner, const char* format,
               uint32_t index, Values& values, Event::ConnectionManager& connections);

    // Right starts a hold upward, Left downward, None ends it; PE_OK.
    Plinth::PResult onInput(MenuOptionGroup& group, NavigationDirection direction) override;
    Gui::Window* getWindow() override { return mSpinner.mWindow; }

    // A hold in the direction (+1 or -1), unless one already runs that way: the first step at once.
    void start(int32_t direction);
    void stop();
    // Shows the fraction's number without telling the owner.
    void showValue(float value01);
    void tick(float elapsed_s);

    int32_t getShownValue() const { return mShownValue; }
    bool isHeld() const { return mAcceleration.getDirection() != 0; }

    void onLeftArrowDown(const CEGUI::EventArgs* args);
    void onRightArrowDown(const CEGUI::EventArgs* args);
    void onArrowUp(const CEGUI::EventArgs* args);

private:
    // Sounds the change from the shown value, shows the value and tells the owner.
    void takeValue(int32_t value);
    void display(int32_t value);
    void ignoreClick(const ButtonEvent*) {}

    SpinnerControl mSpinner;
    SliderAcceleration mAcceleration;
    Game::SimulationComponent* mTimerOwner = nullptr;
    Values* mValues = nullptr;
    uint32_t mIndex = 0;
    std::string mFormat = "%d";
    int32_t mShownValue = 0;
};

} // namespace Vornak::dov
