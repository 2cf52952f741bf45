#pragma once
// The notice of a substitution a computer team made, on the entity "SubstitutionOverlay" and the
// layout "SubstitutionOverlay": a title by the kind of change, the outgoing and the incoming
// player each with his card and his stat bars, and a Next button. A human team's substitutions
// are not announced. A notice made while the overlay is paused waits (the latest one only) and
// shows when it resumes. While a notice shows it holds an input layer of its own; Next, a click or
// "NAVPROC" dismiss it, and in a match only the computer plays it goes by itself after
// kAutoDismiss_s. It fades in and out.
#include <string>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/input/InputLayerStack.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/portraits/MugShotPair.h"
#include "game/screens/shared/LineupPanels.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class MatchTeam;

// The title of a change by its kind (0 pitching, 1 defensive, 2 pinch hitter, 3 pinch runner,
// offensive otherwise), and its sound, -1 for none.
const char* substitutionTitle(int32_t kind);
int32_t substitutionSound(int32_t kind);
// The stat bars a change shows (bits of the stats panel, the stress line included): a pitcher's
// for a pitching change, a fielder's for a defensive one, a batter's otherwise.
uint32_t substitutionStatMask(int32_t kind);

class SubstitutionOverlay : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(SubstitutionOverlay);

    static constexpr const char* kEntityName = "SubstitutionOverlay";
    static constexpr const char* kLayoutName = "SubstitutionOverlay";
    static constexpr const char* kRootWindow = "InGameHelp";
    static constexpr const char* kTitleWindow = "InGameHelp/HelpOverlay/SubstitutionLabel";
    static constexpr const char* kOutgoingWindow = "InGameHelp/HelpOverlay/OutgoingPlayer";
    static constexpr const char* kIncomingWindow = "InGameHelp/HelpOverlay/IncomingPlayer";
    static constexpr const char* kNextWindow = "InGameHelp/BottomBar/ButtonNext";
    // What a card shows once its notice has gone.
    static constexpr const char* kEmptyCardImage = "set:TradingCardBackgrounds image:BG_01";
    static constexpr int32_t kInputLayerKind = 0;
    static constexpr float kAutoDismiss_s = 3.5f;
    static constexpr float kFade_s = 0.1f;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InMatchMenus.ags#SubstitutionOverlayLayouts",
        .mInput = true,
        .mActiveOnAdd = true,
    };

    void initialise() override;
    void release() override;
    // A notice made while paused shows now.
    void resume() override;

    void onSubstitutionMade(SubstitutionMade event);
    void dismiss(const ButtonEvent* event);

    bool isShowing() const { return mShowing; }
    bool isPending() const { return mPending; }

private:
    // A player's part of the notice: "%s/Card" and the stats panel on "%s/Stats".
    struct PlayerBlock {
        void build(Gui::Layout& layout, const char* blockName);
        // The player's bars and card; a player not on the roster leaves the block empty.
        void fill(const MatchTeam* side, const PlayerKey& player, int32_t kind, float stress, bool away);
        // The card back to its plain background and out of the block, its mug shots given back.
        void clear();

        Gui::Window* mCardWindow = nullptr;
        PlayerStatsPanel mStats;
        PlayerRecord mPlayer;
        PlayerCardFront mCard;
        MugShotPair mMugShots;
    };

    PlayerBlock mOutgoingBlock;
    PlayerBlock mIncomingBlock;

    void show(const SubstitutionMade& event);
    void showPending(float);
    void autoDismiss(float);
    void hide(float);

    Gui::Layout* mLayout = nullptr;
    Gui::Window* mRoot = nullptr;
    Gui::Window* mTitle = nullptr;
    ButtonControl mNextButton;
    Event::ConnectionManager mConnections;
    Event::ConnectionHandle mSubstitutionConnection;
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;
    bool mShowing = false;
    bool mPending = false;
    SubstitutionMade mPendingEvent{0, 0, SubstitutionChange{}, false};
};

} // namespace Vornak::dov
