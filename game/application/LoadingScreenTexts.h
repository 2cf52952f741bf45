#pragma once
// What the game-entry loading screen says: where the player returns to after a match, or, entering
// one, the kind of game with its human players on up to four labels (placed by how many play on
// each side), each with the star-point multiplier his egos earn when only one side is human.
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::dov {

class MatchTeam;
struct MatchSetup;
struct SeasonGameContext;

// The text of a return to the front end (1 to 5); null for entering a match (0) and for any
// other kind.
const char* loadingEntryText(uint32_t entryKind);

// Where one human's label stands: its label (0 to 3), his side (0 home, 1 away) and which of the
// side's occupied slots he holds, and the label's relative position.
struct LoadingLabelPlacement {
    uint32_t mLabel;
    uint32_t mSide;
    uint32_t mOccupiedSlot;
    float mX;
    float mY;
};
// The labels for that many humans (0 to 2) at home and away; none without humans.
std::vector<LoadingLabelPlacement> loadingLabelPlacements(uint32_t homeHumans, uint32_t awayHumans);

// "Starpoint multiplier: x%d", or "Min. Starpoint multiplier: x%d" when the slot's four egos
// differ, of the side's slot (0 or 1).
std::string starPointMultiplierText(const MatchTeam& side, uint32_t slot);

// The kind of game being entered, from the match set-up and the season game's context.
std::string gameTypeText(const MatchSetup& setup, const SeasonGameContext& season);

} // namespace Vornak::dov
