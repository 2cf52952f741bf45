#pragma once
// The character editor in the locker room, on the entity "CharacterEditorMenu". Browsing, the
// camera walks the ring of lockers and a card shows the character in front of it; editing, twelve
// rows in a ring change that character's looks, names and number on the live preview while the
// camera frames the part being edited, and Accept stores him (after a question when something
// changed) or Cancel puts him back. Back saves the game behind the save overlay and returns to the
// team screens through a fade to the front end. Only the shared menu data's user drives it.
#include <array>
#include <cstdint>
#include <string>

#include <CEGUI/EventArgs.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "engine/core/maths/Vectormath.h"
#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/MenuOption.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/screens/customize/editor/CharacterEditInProgress.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class DbQueryResult;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Window;
}
namespace Vornak::Input {
struct DeviceEvent2d;
}

namespace Vornak::dov {

class BaseballPlayerPreview;
class LockerRoom;
class LockerRoomCamera;

class CharacterEditorMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(CharacterEditorMenu);

    static constexpr const char* kEntityName = "CharacterEditorMenu";
    static constexpr const char* kBrowseLayout = "CharacterEditorBrowseCharacters";
    static constexpr const char* kEditLayout = "CharacterEditorMenu";
    // Both layouts share the top bar and the player card.
    static constexpr const char* kPlayerBar = "CharacterEditor/Background/TOP_BAR/PlayerBar";
    static constexpr const char* kExperienceBar = "CharacterEditor/Background/TOP_BAR/PlayerXPControl";
    static constexpr const char* kPlayerBarColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";
    static constexpr const char* kPlayerCard = "CharacterEditor/Background/PlayerCardBack";
    static constexpr const char* kPositionLabel = "CharacterEditor/Background/PlayerCardBack/PositionBG/PositionLabel";
    static constexpr const char* kJerseyLabel = "CharacterEditor/Background/PlayerCardBack/PositionBG/JerseyLabel";
    static constexpr const char* kCustomizeButton = "CharacterEditor/Background/LowerBox_Container/ButtonCustomize";
    static constexpr const char* kBackButton = "CharacterEditor/Background/LowerBox_Container/ButtonBack";
    static constexpr const char* kGoLeftButton = "CharacterEditor/Background/GoLeftButton";
    static constexpr const char* kGoRightButton = "CharacterEditor/Background/GoRightButton";
    static constexpr const char* kOptionPrefix = "CharacterEditor/Background/Options/";
    static constexpr const char* kSelectionBox = "CharacterEditor/Background/Options/SelectionBox";
    static constexpr const char* kArrowLeft = "CharacterEditor/Background/Options/SelectionBox/ArrowLeft";
    static constexpr const char* kArrowRight = "CharacterEditor/Background/Options/SelectionBox/ArrowRight";
    static constexpr const char* kAcceptButton = "CharacterEditor/Background/LowerBox_Container/ButtonAccept";
    static constexpr const char* kCancelButton = "CharacterEditor/Background/LowerBox_Container/ButtonCancel";
    static constexpr const char* kCycleGearButton = "CharacterEditor/Background/LowerBox_Container/ButtonCycleGear";
    static constexpr const char* kSaveQuestion = "Looking good! are you sure you wish to save your changes?";
    static constexpr const char* kUndoQuestion =
        "Awwww... are you sure you wish to undo your changes to this character?";
    static constexpr const char* kFocusedFont = "DadizIzero_Medium";
    static constexpr const char* kUnfocusedFont = "DadizIzero_Small";
    static constexpr int32_t kPreviousLockerSound = 33;
    static constexpr int32_t kNextLockerSound = 34;
    static constexpr int32_t kStepSound = 72;
    static constexpr float kArrowSpeed = 0.15f;
    static constexpr int32_t kMusicTrack = 5;
    static constexpr float kMusicFade_s = 0.3f;
    static constexpr float kLeaveFade_s = 0.5f;
    // The browse state's zoom, and the edit state's as it leaves.
    static constexpr float kBrowseZoom = 0.37f;
    static constexpr float kLeaveZoom = 0.5f;
    // The camera's place on the first entry.
    static constexpr float kOpeningHeight = 3.0f;
    static constexpr int32_t kGearModes = 6;
    static constexpr uint32_t kOptionCount = 12;

    class CharacterEditorState : public State {
    public:
        CharacterEditorState() : State(0) {}

        // The state's windows on its layout: the top bar filled for the shared data's user, then
        // the state's own.
        virtual void buildWidgets(CharacterEditorMenu& menu);
        virtual void onNavigate(NavigationDirection kind) = 0;
        virtual void onLook(float /*x*/, float /*y*/) {}
        virtual void onResume() {}

        // The camera and the room by their entity names; false without either.
        bool findScene();
        // The character standing at the camera's locker; null without one.
        BaseballPlayerPreview* currentCharacter() const;
        // The card of the character at the camera's locker, with his names and number as his looks
        // hold them now; emptied without one.
        void refreshPlayerCard();

        CharacterEditorMenu* mMenu = nullptr;
        LockerRoomCamera* mCamera = nullptr;
        LockerRoom* mLockerRoom = nullptr;
        Gui::Window* mPlayerCard = nullptr;
        Gui::Window* mExperienceBar = nullptr;
        Gui::Window* mPlayerBar = nullptr;
    };

    class CharactedEditorChooseCharacterState final : public CharacterEditorState {
    public:
        const char* getName() const override { return "CharactedEditorChooseCharacterState"; }
        const char* getLayoutName() const override { return kBrowseLayout; }
        // The layout with its enter story, the locker of the remembered character (the first
        // entry looks there at once, later ones turn), its buttons bound, the card.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;

        void buildWidgets(CharacterEditorMenu& menu) override;
        // Left and right walk to the previous and next locker.
        void onNavigate(NavigationDirection kind) override;
        // Sounds 33 or 34; the locker index wraps round the ring; the camera turns there, the card
        // follows and the character's key is remembered in the shared menu data.
        void walk(bool next);
        // Binds Customize to "NAVPROC" and Back to "NAVBACK" for the driving user.
        void bindButtons();

        void onCustomize(const ButtonEvent* event);
        void onBack(const ButtonEvent* event);
        void onGoLeft(const CEGUI::EventArgs* args);
        void onGoRight(const CEGUI::EventArgs* args);

        ButtonControl mCustomize;
        ButtonControl mBack;
        Gui::Window* mGoLeft = nullptr;
        Gui::Window* mGoRight = nullptr;
        bool mFirstEntry = true;
    };

    // One row of the edit state: the part it edits, its window, the selection box's two arrows
    // and the camera's framing for it.
    class BodyPartOption final : public MenuOption {
    public:
        static constexpr float kDefaultZoom = 0.37f;

        // Left steps the part back, right on (a name row opens the name entry); then sound 72 and
        // the pressed arrow's animation. An unfocused row and None do nothing.
        Plinth::PResult onInput(MenuOptionGroup& group, NavigationDirection direction) override;
        Gui::Window* getWindow() override { return mWindow; }

        // A click on the row steps it on; hovering focuses it.
        void onClicked(const CEGUI::EventArgs* args);
        void onHovered(const CEGUI::EventArgs* args);

        MenuOptionGroup* mGroup = nullptr;
        CharacterEditorMenu* mMenu = nullptr;
        Gui::Window* mWindow = nullptr;
        Gui::Window* mLeftArrow = nullptr;
        Gui::Window* mRightArrow = nullptr;
        AppearanceKind mPart = AppearanceKind::Body;
        bool mTextPart = false;
        bool mFocused = false;
        float mZoom = kDefaultZoom;
        Vectormath::Scalar::Aos::Vector3 mTarget{0.0f, 0.0f, 0.0f};
    };

    class CharacterEditorEditCharacterState final : public CharacterEditorState, public MenuOptionGroup {
    public:
        const char* getName() const override { return "CharacterEditorEditCharacterState"; }
        const char* getLayoutName() const override { return kEditLayout; }
        // The layout with its enter story, the camera at the browse zoom, the buttons bound, the
        // edit begun on the character at the camera's locker, the others hidden, each row framed
        // for that locker and the first row focused.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The layout's exit story, the camera zoomed out and every character shown again.
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;

        void buildWidgets(CharacterEditorMenu& menu) override;
        // Up and down focus the previous and next row, left and right go to the focused row.
        void onNavigate(NavigationDirection kind) override;
        // Turns the character's look: yaw 1.5 x, pitch 1.5 y.
        void onLook(float x, float y) override;
        // The look at rest.
        void onResume() override;

        // Unfocused rows in the small font.
        void onOptionUnfocused(MenuOption* option) override;
        // The row focused in the medium font, the selection box over it, the camera framing it.
        Plinth::PResult focusOption(MenuOption* option) override;

        // The selection box's arrows step the focused row.
        void onLeftArrow(const CEGUI::EventArgs* args);
        void onRightArrow(const CEGUI::EventArgs* args);
        // Unchanged, straight back to browsing; changed, the question whose answer `answered` takes.
        void askIfChanged(const char* question, void (CharacterEditorEditCharacterState::*answered)(bool));
        void onAccept(const ButtonEvent* event);
        void onCancel(const ButtonEvent* event);
        void onCycleGear(const ButtonEvent* event);
        void onSaveAnswered(bool yes);
        void onUndoAnswered(bool yes);
        void onCharacterChanged(bool changed);
        void onStored(const Game::DbQueryResult* result);
        // Back to browsing; the character's hands emptied when nothing was changed.
        void finishEditing(bool clearHeldItems);

        CharacterEditInProgress mEdit;
        std::array<BodyPartOption, kOptionCount> mOptions;
        SelectionBox mSelectionBox;
        ButtonControl mAccept;
        ButtonControl mCancel;
        ButtonControl mCycleGear;
        int32_t mGearMode = 0;
        Event::ConnectionHandle mChangeConnection;
    };

    // The row windows, their parts and whether they are typed names, in ring order.
    struct OptionRow {
        const char* mWindow;
        AppearanceKind mPart;
        bool mTextPart;
    };
    static constexpr std::array<OptionRow, kOptionCount> kOptionRows = {{
        {"Body", AppearanceKind::Body, false},
        {"Head", AppearanceKind::Head, false},
        {"Face", AppearanceKind::EyeConfiguration, false},
        {"Hair", AppearanceKind::Hair, false},
        {"FacialHair", AppearanceKind::FacialHair, false},
        {"HairColor", AppearanceKind::HairColor, false},
        {"EyeColor", AppearanceKind::EyeColor, false},
        {"SkinTone", AppearanceKind::SkinTone, false},
        {"Disposition", AppearanceKind::Disposition, false},
        {"FirstName", AppearanceKind::FirstName, true},
        {"LastName", AppearanceKind::LastName, true},
        {"JerseyNumber", AppearanceKind::JerseyNumber, false},
    }};

    // How the camera frames a part at a locker: its zoom and the height it looks at.
    struct Framing {
        float mZoom;
        float mHeight;
    };
    static Framing framingOf(AppearanceKind part);
    // Where the character looks for a look input, in his own frame: 6 units out along the yaw and
    // pitch (1.5 radians per unit of input), at head height 2.07.
    static Vectormath::Scalar::Aos::Vector3 lookPoint(float x, float y);
    // The card's position label: a pitcher's role ("SP", "RP", "CP"), "bn" off the line-up, else
    // the batting-order number and the position's abbreviation ("PH" in the pitcher's place).
    static std::string positionLabel(const LineupEntry& entry, const Lineup& lineup);

    CharacterEditorMenu();

    // The editor's music, and the choice store read for the shared data's user.
    void loadResources() override;
    // The input handlers, every layout hidden, both states' widgets, browsing first.
    void initialise() override;
    void release() override;
    // The framework's activation and entry, then the input bound for the shared data's user alone:
    // navigation, the two look axes and the browse state's buttons.
    void activate() override;
    void deactivate() override;
    void resume() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    void onLookInput(const Input::DeviceEvent2d* event);

    // Back: the input off, the save behind the save overlay, then the fade to the front end.
    void saveAndLeave();
    void onLeaveSaved(bool saved);
    void onChoicesLoaded(const Game::DbQueryResult* result);

    // The numeric parts' lists, as long as the loaded media's material sets, after the store's.
    void addChoiceRanges(const MaterialSetCounts& counts) { mChoices.addRanges(counts); }

    // The user whose team the editor shows; null lets every user drive it.
    Input::InputOwner* getDrivingUser() const;
    // What the edit shows: the focused row (kOptionCount with none), the character edited (null
    // while browsing) and the gear mode.
    uint32_t getFocusedRow() const;
    const BaseballPlayerBase* getEditedCharacter() const { return mEdit.mEdit.getCharacter(); }
    int32_t getGearMode() const { return mEdit.mGearMode; }

private:
    CharactedEditorChooseCharacterState mBrowse;
    CharacterEditorEditCharacterState mEdit;
    // The choices of every part, shared by the edit's parts.
    AppearanceCatalogue mChoices;
    Event::ConnectionHandle mLookBinding;
    Event::ConnectionHandle mSaveConnection;
    uint32_t mChoiceStep = 0;
};

} // namespace Vornak::dov
