// The translation entries of the catalogue's events, registered in catalogue order while the
// program starts.
#include "events/GameEvents.h"

#include <array>

#include "base/GameEventTranslation.h"

namespace Vornak::dov {

namespace {

// One entry per event, its members built (and so registered) in list order.
template <class... Events>
struct Translations;
template <>
struct Translations<> {};
template <class First, class... Rest>
struct Translations<First, Rest...> {
    Game::GameEventTranslation<First> mFirst;
    Translations<Rest...> mRest;
};

template <class... Events>
Translations<Events...> translationsOf(EventList<Events...>);
template <class... Events>
constexpr std::array<const char*, sizeof...(Events)> namesOf(EventList<Events...>)
{
    return {Events::getStaticName()...};
}

const decltype(translationsOf(GameEventCatalogue{})) sTranslations;
const auto sNames = namesOf(GameEventCatalogue{});

} // namespace

std::span<const char* const> getGameEventNames() { return sNames; }

} // namespace Vornak::dov
