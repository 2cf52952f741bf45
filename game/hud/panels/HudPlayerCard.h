#pragma once
// One of the HUD's player cards (the pitcher's, the batter's, the fielder's): the card widget with
// its pressure, mojo ball and three skill bars, the name line and, on the at-bat cards, the mug shot.
#include <array>
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {
class Animation;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

struct LineupEntry;
struct MugShotImage;

// Which three skills a card shows: a pitcher's, a batter's or a fielder's.
enum class CardKind : int32_t { Pitcher = 0, Batter = 1, Fielder = 2 };

struct HudPlayerCard {
    static constexpr uint32_t kBarCount = 3;

    // The card of that name with its pulses and name line; with an image window, the image and
    // its "%s/Clipper/Mugshot".
    void build(Gui::Layout& layout, const char* cardName, const char* imageName);
    // The card, its name line and its image hidden.
    void hide();
    // The card's properties for the player, then the card and his name shown; the mug shot only
    // with an image window and an image for it. PE_NOT_FOUND, nothing shown, without a card.
    Plinth::PResult fill(const LineupEntry& player, CardKind kind, const MugShotImage* mugShot, float pressure);

    Gui::Window* mCard = nullptr;
    Gui::Animation* mMojoPulse = nullptr;
    std::array<Gui::Animation*, kBarCount> mSkillPulses{};
    Gui::Window* mName = nullptr;
    Gui::Window* mImage = nullptr;
    Gui::Window* mMugshot = nullptr;
};

// The card widget's properties: "PressureAmount" by level, the mojo ball (pulsing red under 0.2),
// and per bar its label, current amount (at least 0.035), base amount, whether the base shows and
// its colours (a pulse while under half the base). PE_NOT_FOUND without a card.
Plinth::PResult fillPlayerCard(const HudPlayerCard& card, const LineupEntry& player, CardKind kind, float pressure);

} // namespace Vornak::dov
