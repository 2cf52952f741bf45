#pragma once
// The game's start menu, on the entity "TitleMenu": the "TitleScreen" layout's column of seven
// items (play, customise a team, options, progress, how to play, the hidden pad help, exit) over
// the shared background, with the pointer arrow beside the chosen one. Up and down step round the
// column past hidden items, the confirm action chooses; each item opens its screen for the user who
// chose it, and exit asks before the game quits.
#include <cstdint>

#include "base/ConnectionManager.h"
#include "game/menus/dialogs/ExitGameQuestion.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonArray.h"
#include "game/menus/widgets/MenuArrow.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class TitleMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(TitleMenu);

    static constexpr const char* kEntityName = "TitleMenu";
    static constexpr const char* kLayoutName = "TitleScreen";
    static constexpr uint32_t kItemCount = 7;
    static constexpr const char* kArrowWindow = "StartScreen/Arrow";
    static constexpr int32_t kProceedSound = 0;
    static constexpr int32_t kMusicTrack = 0;
    static constexpr float kMusicFade_s = 0.5f;

    // The items in the column's order, which is their index in the button array.
    enum class Item : uint32_t { Play, Customize, Options, Progress, HowToPlay, XboxHelp, Exit };
    static constexpr const char* kItemWindows[kItemCount] = {
        "StartScreen/MenuContainer/Play",     "StartScreen/MenuContainer/Customize",
        "StartScreen/MenuContainer/Options",  "StartScreen/MenuContainer/Progress",
        "StartScreen/MenuContainer/HowToPlay", "StartScreen/MenuContainer/XboxHelp",
        "StartScreen/MenuContainer/Exit"};

    class TitleMenuState final : public State {
    public:
        TitleMenuState() : State(kUseBackground) {}
        const char* getName() const override { return "TitleMenuState"; }
        const char* getLayoutName() const override { return kLayoutName; }
        // The arrow starts unseen, the menu keeps its first owner only, the title music is asked
        // for, the pad help hides and exit shows; then the layout as every state shows it.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The arrow fades out before the layout closes.
        Plinth::PResult finishClose(StateMachineMenu& menu) override;
        // Fully in: the bindings live and the chosen item (the next shown one, when it is hidden)
        // looks hovered.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;
    };

    TitleMenu();

    // The state machine's set-up, the items with their arrow, and the confirm action's binding.
    void initialise() override;
    // Up and down hover the item before or after the chosen one, round the column and past hidden
    // items; other directions change nothing.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // What the opener does before the title comes in: the sticks bound for every user with the
    // owners released, the input off until the screen is in.
    Plinth::PResult prepare();
    // The confirm action: sound 0, then the chosen item for the user.
    void onProceed(const Input::DeviceEvent* event);
    void onItemChosen(const ButtonEvent* event);
    ExitGameQuestion& getExitQuestion() { return mExitQuestion; }

    uint32_t getSelectedIndex() const { return mItems.mHoveredIndex; }
    const ButtonArray<kItemCount>& getItems() const { return mItems; }
    const MenuArrow& getArrow() const { return mArrow; }

private:
    ExitGameQuestion mExitQuestion;
    // The item after (+1) or before (-1) the chosen one that is shown, hovered; none when every
    // other item is hidden.
    void stepSelection(int32_t step);

    TitleMenuState mTitleState;
    Event::ConnectionManager mConnections;
    ButtonArray<kItemCount> mItems;
    MenuArrow mArrow;
};

} // namespace Vornak::dov
