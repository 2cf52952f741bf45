#pragma once
// How wide a player's name may be: the player card and the in-game labels have room for a tenth of
// the display's width for the first name and a little less for the last. A name is measured in
// the card's font against the display's width.
#include <cstdint>
#include <string>

#include "game/characters/appearance/CharacterAppearance.h"

namespace Vornak::dov {

inline constexpr const char* kNameWidthFont = "DadizIzero_Tiny_Tight";
inline constexpr float kFirstNameWidthLimit = 0.1f;
inline constexpr float kLastNameWidthLimit = 0.087f;
inline constexpr const char* kNameTooWideText =
    "Uh-oh. The name you have entered is %d%% wider than supported, please use a shorter name.";

// The limit of the kind: the last name's, or the first name's for any other kind.
float nameWidthLimit(AppearanceKind kind);
// 0 when the ratio (the name's width over the display's) is within the kind's limit, else by how
// many percent it is over, rounded up.
int32_t nameOverWidthPercent(AppearanceKind kind, float widthRatio);
// The refusal's message for that percentage.
std::string nameTooWideMessage(int32_t percent);
// The name's width in the name font over the GUI display's width; 0 without the font or a display.
float measureNameWidthRatio(const std::string& name);

} // namespace Vornak::dov
