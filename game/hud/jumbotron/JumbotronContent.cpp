/*
 * Fixed tables and small pure functions map content kinds, advertisement indices and transitions
 * to layout names, and outs and cinematics to content. Nothing is stored, so the caller passes in
 * the outs and the grand slam flag. A null name or an empty optional means there is nothing to
 * show.
 */
#include "game/hud/jumbotron/JumbotronContent.h"

#include <iterator>

namespace Vornak::dov {

namespace {

// By content kind, up to the advertisements.
constexpr const char* kContentLayouts[] = {
    "Ads_Jumbotron_PlayerStats", "Ads_Jumbotron_HomeRun",    "Ads_Jumbotron_GrandSlam",
    "Ads_Jumbotron_TriplePlay",  "Ads_Jumbotron_DoublePlay",
};

// The position is the index drawn for the cycle. The array size comes from the shared count, so
// raising the count without adding a name would leave a null entry.
constexpr const char* kAdvertisementLayouts[kJumbotronAdvertisementCount] = {
    "Ads_Jumbotron_BostonCrab",         "Ads_Jumbotron_JustSpendMoney", "Ads_Jumbotron_CrabLostAtSea",
    "Ads_Jumbotron_FootWideHotDog",     "Ads_Jumbotron_PyramidInvestments", "Ads_Jumbotron_SluggerJuice",
    "Ads_Jumbotron_SuperGravyGulp",
};

constexpr const char* kTransitionLayouts[] = {"Ads_Jumbotron_StaticTransition", "Ads_Jumbotron_HypnoticTransition"};

constexpr int32_t kOpeningCinematic = 0;
constexpr int32_t kInningCinematic = 1;
constexpr int32_t kNewBatterCinematic = 2;
constexpr int32_t kHomeRunCinematic = 7;
constexpr int32_t kHalfInningCinematic = 10;

} // namespace

const char* jumbotronContentLayout(int32_t kind)
{
    // The five entries cover kinds 0 to 4, so kind 5, the advertisements, gives null, as does a
    // negative kind.
    return kind >= 0 && kind < int32_t(std::size(kContentLayouts)) ? kContentLayouts[kind] : nullptr;
}

const char* jumbotronAdvertisementLayout(uint32_t index)
{
    return index < kJumbotronAdvertisementCount ? kAdvertisementLayouts[index] : nullptr;
}

const char* jumbotronTransitionLayout(JumbotronTransition transition)
{
    // Any value other than Hypnotic falls back to the static clip, so the result is never null.
    return kTransitionLayouts[transition == JumbotronTransition::Hypnotic ? 1 : 0];
}

std::string jumbotronStoryName(const char* layout, bool entering)
{
    return std::string(layout) + (entering ? "_Enter" : "_Exit");
}

std::optional<JumbotronContent> contentForOut(int32_t outsOnPlay)
{
    if (outsOnPlay == 2)
        return JumbotronContent::DoublePlay;
    if (outsOnPlay == 3)
        return JumbotronContent::TriplePlay;
    return std::nullopt;
}

std::optional<JumbotronContent> contentForCinematic(int32_t cinematicKind, int32_t outsOnPlay, bool grandSlam)
{
    switch (cinematicKind) {
    case kOpeningCinematic:
    case kInningCinematic:
    case kHalfInningCinematic:
        return JumbotronContent::Advertisements;
    case kNewBatterCinematic:
        // With 0 or 1 outs the card returns; with 2 the answer is the double play, with 3 the
        // triple play, and a higher count gives nothing.
        return outsOnPlay < 2 ? JumbotronContent::BatterCard : contentForOut(outsOnPlay);
    case kHomeRunCinematic:
        return grandSlam ? JumbotronContent::GrandSlam : JumbotronContent::HomeRun;
    default:
        return std::nullopt;
    }
}

} // namespace Vornak::dov
