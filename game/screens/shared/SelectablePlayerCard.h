#pragma once
// A player's trading card in a selectable grid: a front (photo, names, number, positions, team
// logo and colours over one of eight backgrounds, colour-corrected when its window draws with
// "LUTColorCorrect") and a back (six ratings and the modifier slots). The cursor arriving flips
// it, leaving it flips it back; a flip started while the other one runs turns it round. Every
// front is redrawn when the application raises cardRedrawSignal().
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/menus/widgets/GridSelectable.h"

namespace Vornak::Gui {
class Animation;
}

namespace Vornak::dov {

struct PlayerRecord;

// Raised by the application when the cards' drawing must be redone; made on first use.
Event::ImmediateSource<bool>& cardRedrawSignal();

class PlayerCardFront {
public:
    PlayerCardFront() = default;
    // A copy subscribes for itself when the original is subscribed.
    PlayerCardFront(const PlayerCardFront& other);
    PlayerCardFront& operator=(const PlayerCardFront& other);

    void subscribeToRedraw();
    bool isSubscribed() const { return bool(mRedraw); }
    // Invalidates the window and asks the GUI to draw again.
    void onCardRedraw(bool);

    Gui::Window* mWindow = nullptr;

private:
    Event::ConnectionHandle mRedraw;
};

class SelectablePlayerCard : public GridSelectable {
public:
    static constexpr float kFlipSeconds = 0.15f;
    static constexpr int32_t kFlipSound = 21;

    SelectablePlayerCard() = default;
    // Fills the back, then the front; the player must outlive the card.
    SelectablePlayerCard(const PlayerRecord& player, int32_t clubNumber, bool alternateColours, Gui::Window* cellWindow,
                         Gui::Window* frontWindow, Gui::Window* backWindow, SelectionBox* highlight,
                         const char* imageset, bool showQuestionMarks);

    // Flips to the back with sound 21 (silently when the caller sounds for many cards at once);
    // nothing when the back shows already.
    void showCardBack(bool playSound = true);
    // Flips to the front, silently; nothing when the front shows already.
    void showCardFront();
    // Selection flips the card again; a card not under the cursor turns to its front.
    void enableCardRotation();

    void onSelected() override;
    void onDeselected() override;

    const PlayerRecord* mPlayer = nullptr;
    bool mRotationEnabled = true;
    bool mFrontShown = true;
    Gui::Window* mBack = nullptr;
    PlayerCardFront mFront;
    Gui::Animation* mFrontOutAnimation = nullptr;
    Gui::Animation* mBackOutAnimation = nullptr;
};

// The card's sides as the constructor fills them; with no portrait imageset (null or empty) the
// front's picture is left empty.
void fillPlayerCardFront(const PlayerRecord& player, int32_t clubNumber, bool alternateColours, PlayerCardFront& front,
                         const char* imageset);
void fillPlayerCardBack(const PlayerRecord& player, Gui::Window& back, bool showQuestionMarks);
// Bar `row` of a card: the baseline marker (hidden within 0.0001 of the level), the level (never
// below a sliver), the name, no preview.
void fillSkillBar(Gui::Window& card, uint32_t row, float baseline, float level, const char* name);
// Rating `index` (0 pow ... 8 acc) into the back's row `row` (1-6).
void fillCardRatingRow(Gui::Window& back, const PlayerRecord& player, uint32_t index, uint32_t row);

} // namespace Vornak::dov
