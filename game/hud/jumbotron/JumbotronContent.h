#pragma once
// What the stadium's screen shows: the content kinds, the layouts that show them, the seven
// advertisements and the two transition clips, and which content a ruling or a cinematic calls for.
// A layout's enter and exit stories are named after it ("<layout>_Enter", "<layout>_Exit").
#include <cstdint>
#include <optional>
#include <string>

namespace Vornak::dov {

enum class JumbotronContent : int32_t {
    BatterCard = 0,
    HomeRun = 1,
    GrandSlam = 2,
    TriplePlay = 3,
    DoublePlay = 4,
    Advertisements = 5,
};

enum class JumbotronTransition : uint32_t { Static = 0, Hypnotic = 1 };

inline constexpr uint32_t kJumbotronAdvertisementCount = 7;

// The layout of kinds 0 to 4; null for the advertisements and any other kind.
const char* jumbotronContentLayout(int32_t kind);
// Index 0 to 6; null past them.
const char* jumbotronAdvertisementLayout(uint32_t index);
const char* jumbotronTransitionLayout(JumbotronTransition transition);
// "<layout>_Enter" or "<layout>_Exit".
std::string jumbotronStoryName(const char* layout, bool entering);

// An out of the play: the double play at its second out, the triple play at its third.
std::optional<JumbotronContent> contentForOut(int32_t outsOnPlay);
// A cinematic starting: the advertisements for kinds 0, 1 and 10; at the new batter (2) the batter
// card unless the play made two or three outs, whose clip shows again; after a home run (7) the
// grand slam or the home run; nothing for the other kinds.
std::optional<JumbotronContent> contentForCinematic(int32_t cinematicKind, int32_t outsOnPlay, bool grandSlam);

} // namespace Vornak::dov
