#pragma once
// The HUD's cards of the players in play: the pitcher's and the batter's through an at-bat, with
// the pitcher's stamina and role, the batter's line-up place and position and both players' moods
// over their mug shots, and the fielder's card that slides in while a human picks a fielder.
// Everything shown is read from the live match state when asked; the cards keep no game data. The
// at-bat cards' mug shots come from the portraits, whose two sides the panels hold until they go.
#include <string>

#include "events/GameEvents.h"
#include "game/hud/panels/HudMemberContext.h"
#include "game/hud/panels/HudPlayerCard.h"
#include "game/portraits/MugShotPair.h"

namespace Vornak::Gui {
class AnimationStoryInstance;
}

namespace Vornak::dov {

class Lineup;

class HudPlayerPanels {
public:
    static constexpr float kSlideOutDelay_s = 1.5f;

    // The three cards, their single windows and the fielder's slide stories; all hidden.
    explicit HudPlayerPanels(const HudMemberContext& context);
    // Cancels a pending slide-out.
    ~HudPlayerPanels();
    HudPlayerPanels(const HudPlayerPanels&) = delete;
    HudPlayerPanels& operator=(const HudPlayerPanels&) = delete;

    // The at-bat cards afresh and both moods emptied.
    void onPlayStarted(const PlayStarted& event);
    // The same for a substitution that applies now; others change nothing.
    void onSubstitutionMade(const SubstitutionMade& event);
    void onAtBatEnding(const AtBatEnding& event);
    void onPlayEnding(const PlayEnding& event);
    void onCinematicStarting(const CinematicStarting& event);
    void onFielderSelected(const FielderSelected& event);

    // The fielder's card for a selection, with his entry (null: nobody to show): selected fills it
    // and slides it in, cancelling a pending slide-out; deselected slides it out 1.5 s later.
    void showFielder(const LineupEntry* fielder, bool selected);
    // The mood of each over his mug shot, from his pressure and mojo (the overlay runs them as its
    // intro ends).
    void showPitcherMood();
    void showBatterMood();
    // The pitcher's and batter's cards filled, the stamina bar, the pitcher's role and the batter's
    // line-up place and position.
    void refreshSkills();
    void clearMoods();
    void hideAll();

    const MugShotPair& getMugShots() const { return mMugShots; }

    HudPlayerCard mPitcher;
    HudPlayerCard mBatter;
    HudPlayerCard mFielder;
    Gui::Window* mStaminaBar = nullptr;
    Gui::Window* mBatterPosition = nullptr;
    Gui::Window* mPitcherMood = nullptr;
    Gui::Window* mPitcherRole = nullptr;
    Gui::Window* mBatterMood = nullptr;

private:
    void onSlideOutDue(float elapsed_s);

    Game::SimulationComponent& mTimers;
    Gui::AnimationStoryInstance* mSlideIn = nullptr;
    Gui::AnimationStoryInstance* mSlideOut = nullptr;
    MugShotPair mMugShots;
};

// "SP", "RP" or "CP" for a pitcher's role 1 to 3; the empty text for any other.
const char* pitcherRoleText(int32_t role);
// "%d / %s": the batting-order place and the position's abbreviation, or "PH" for a batter who is
// no pitcher by trade standing in the pitcher's place.
std::string batterPositionText(const LineupEntry& batter, const Lineup& lineup);

} // namespace Vornak::dov
