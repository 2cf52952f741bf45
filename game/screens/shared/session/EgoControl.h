#pragma once
// The widget that shows one local player's ego (the difficulty, 0 to 99) and lets its player
// change it: a player label (name, ego, difficulty word, tinted background), either as one value
// with an up and a down arrow, or split into the four disciplines (batting, baserunning, pitching,
// fielding), each with its sub-label and arrows. The arrows answer the mouse and the "NAVUD" axis
// (or the sideways one, on a screen whose focus moves up and down) of the slot's user; holding one moves the ego by the adjuster's accelerating step. The control is
// inert until set up, shows a label from then on, and is editable once its input carries the
// editable flag and its slot a joined user. Missing windows stay null and are left alone.
#include <array>
#include <cstdint>

#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/widgets/ColourCurve.h"
#include "game/menus/widgets/RepeatingInputImageButton.h"
#include "game/screens/shared/session/EgoAdjuster.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class InputComponent;
class SimulationComponent;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

struct UserSlot;
class EgoControl;
enum class NavigationDirection : int32_t;

// What the label shows besides the name, colours and background.
enum class EgoLabelMode : int32_t {
    Full = 0,
    WithoutDifficulty = 1,
    NameOnly = 2,
};

enum class EgoLabelStyle : int32_t {
    Plain = 0,
    // With the four discipline sub-labels.
    Disciplines = 1,
};

struct EgoControlClickedEvent {
    EgoControl* mControl;
    Input::InputOwner* mUser;
};

class EgoControl final : private EgoAdjuster::Owner {
public:
    // The flag of setInput that makes the control editable.
    static constexpr uint32_t kEditable = 2;
    static constexpr uint32_t kDisciplineCount = 4;
    // egoChoice: a discipline, or the smallest of the four.
    static constexpr uint32_t kSmallestEgo = 4;
    static constexpr const char* kUpDownAxis = "NAVUD";
    static constexpr const char* kSidewaysAxis = "NAVLR";

    // One discipline's sub-label with its own arrows.
    class RoleControl {
    public:
        // The sub-label and its arrows (hidden) under the root's window, the arrows' buttons on
        // the owner's handlers; hovering the sub-label selects its discipline.
        void setUp(Gui::Layout& layout, const char* rootName, uint32_t discipline, Event::ConnectionManager& connections,
                   EgoControl& owner);
        void onMouseEnter(const CEGUI::EventArgs* args);

        uint32_t mDiscipline = 0;
        Gui::Window* mLabel = nullptr;
        Gui::Window* mUpArrow = nullptr;
        Gui::Window* mDownArrow = nullptr;
        EgoControl* mOwner = nullptr;
        RepeatingInputImageButton mUpButton;
        RepeatingInputImageButton mDownButton;
    };

    // The sub-labels' names after the root's: batting, baserunning, pitching, fielding.
    static const char* disciplineSuffix(uint32_t discipline);

    EgoControl() = default;
    EgoControl(const EgoControl&) = delete;
    EgoControl& operator=(const EgoControl&) = delete;

    // Builds the control on the layout's window of that name (its arrows and sub-labels are the
    // look's parts), without a slot, and binds its navigation.
    void setUp(Gui::Layout& layout, const char* rootName, EgoLabelMode labelMode, EgoLabelStyle style,
               Event::ConnectionManager& connections);
    // The axis action that steps the ego, kUpDownAxis unless set; binds the navigation anew.
    void setAxisAction(const char* action);
    // Stores the three (null input: none), then binds the navigation and aligns the arrows.
    void setInput(Game::InputComponent* input, Game::SimulationComponent* updateSource, uint32_t flags);
    // Null for none; aligns the arrows when set up, refreshes the label, binds the navigation.
    void setSlot(UserSlot* slot);
    // An editable control highlights that discipline.
    void selectDiscipline(uint32_t discipline);
    // One ego for all four disciplines, or one each; a running adjustment stops.
    void setSplitMode(bool split);
    // The discipline sub-labels: split when the slot's egos differ; an editable control starts on
    // the discipline nearest its arrows' side ("EgoArrowsHorizontalAlignment").
    void alignArrows();
    // Drops the earlier axis bindings, then binds the axis for the slot's user to every arrow while
    // the control is editable, has a joined user and an input component.
    void bindNavigation();
    void stopAdjusting();
    // Moves the highlight one discipline left (Left) or right (any other direction). A step past
    // the end on the arrows' side is refused (false: the caller may take the input); one past the
    // other end is taken and changes nothing.
    bool stepDiscipline(NavigationDirection direction);
    // The label anew.
    void refreshLabel();

    // The slot's joined user; null without one.
    Input::InputOwner* slotUser() const;
    bool isEditable() const { return (mFlags & kEditable) != 0; }
    // The ego the label reports: egoChoice's discipline or the smallest.
    uint32_t chosenEgo() const;
    bool arrowsOnLeft() const;

    void onHeld(const RepeatingInputImageButtonEvent* event);
    void onReleased(const RepeatingInputImageButtonEvent* event);
    void onClicked(const CEGUI::EventArgs* args);

    Gui::Window* mLabelWindow = nullptr;
    Gui::Window* mSplitIndicatorA = nullptr;
    Gui::Window* mSplitIndicatorB = nullptr;
    std::array<RoleControl, kDisciplineCount> mDisciplineLabels;
    bool mSplitMode = false;
    uint32_t mSelectedDiscipline = 0;
    UserSlot* mSlot = nullptr;
    EgoAdjuster mAdjuster;
    ColourCurve mDifficultyGradient;
    EgoLabelMode mLabelMode = EgoLabelMode::Full;
    Game::InputComponent* mInput = nullptr;
    Game::SimulationComponent* mUpdateSource = nullptr;
    uint32_t mFlags = 0;
    const char* mAxisAction = kUpDownAxis;
    EgoLabelStyle mStyle = EgoLabelStyle::Plain;
    uint32_t mEgoChoice = kSmallestEgo;
    RepeatingInputImageButton mUpButton;
    RepeatingInputImageButton mDownButton;
    Event::ImmediateSource<const EgoControlClickedEvent*> mClicked;
    bool mNavigationBound = false;

private:
    // The adjuster's view: the slot moves while the control is editable and has a user.
    UserSlot* adjustedSlot() override;
    uint32_t adjustedEgo() const override;
    Gui::Window* adjustArrow(bool up) override;
    Game::SimulationComponent* updateSource() override { return mUpdateSource; }
    void playSound(int32_t effectIndex) override;
    void refreshEgoDisplay() override { refreshLabel(); }

    void unbindNavigation();
    template <class Visit>
    void forEachArrowButton(Visit visit);
};

} // namespace Vornak::dov
