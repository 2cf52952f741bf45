/*
 * Turns typed game events into plain strings: listening at a component subscribes one handler
 * instantiation per event type, and that handler appends the event's name plus a short description
 * chosen at compile time. Entries from every component listened at go into one shared list, which
 * callers either read in place or take and empty.
 */
#pragma once
// Every game event that reaches a component, in delivery order, as its name without "dov::" and
// the values that tell one flow step from another ("HalfInningStarting 2 bottom",
// "CinematicScheduled 3 play", "OutRuled 3 kind 4", "BallFielded 8"), so that tests compare whole
// flows as lists.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "events/GameEvents.h"
#include "game/SimulationComponent.h"

namespace Vornak::dov::Testing {

// Subscriptions are made with this object's address, so it must stay where it is for as long as a
// component it listens at can deliver events.
class MatchEventLog {
public:
    // Subscribes to all 86 events at `component`.
    void listenAt(Game::SimulationComponent& component) { listenAt(component, GameEventCatalogue{}); }

    // The entries so far, which are then forgotten.
    std::vector<std::string> take() { return std::exchange(mEntries, {}); }
    // Refers to the live list, which grows with later events and is emptied by take(). MatchDriver
    // matches its entry times to these by index, so taking entries in mid-match would pair later
    // ones with old times.
    const std::vector<std::string>& entries() const { return mEntries; }

    template <class E>
    void onEvent(E event)
    {
        // The 5 skips the "dov::" prefix, so each event's static name has to begin with it.
        // OutRuled with outs 3 and kind 4 gives "OutRuled" + " 3 kind 4".
        mEntries.push_back(E::getStaticName() + 5 + describe(event));
    }

private:
    // The list argument carries no data; it only lets the compiler deduce the event types, which
    // the fold then subscribes in list order.
    template <class... Events>
    void listenAt(Game::SimulationComponent& component, EventList<Events...>)
    {
        (component.subscribe(&MatchEventLog::onEvent<Events>, this), ...);
    }

    // The leading space separates the value from whatever precedes it, so callers add none.
    static std::string text(int32_t value) { return " " + std::to_string(value); }

    template <class E>
    static std::string describe(const E& event)
    {
        // The first matching branch wins. Base-class tests cover whole families of events that
        // share fields; an event matching no branch is logged by name alone.
        if constexpr (std::is_base_of_v<HalfInningFields, E>)
            return text(event.inning) + (event.top ? " top" : " bottom");
        else if constexpr (std::is_base_of_v<CinematicFields, E>)
            return text(event.kind) + (event.duringPlay ? " play" : "");
        else if constexpr (std::is_same_v<E, AtBatStarting>)
            return " #" + std::to_string(event.batter.playerId);
        else if constexpr (std::is_same_v<E, AtBatEnding>)
            return event.advanceBattingOrder ? " advance" : "";
        else if constexpr (std::is_same_v<E, BallRuled>)
            return text(event.balls);
        else if constexpr (std::is_same_v<E, StrikeRuled>)
            return text(event.strikes) + " kind" + text(event.kind);
        else if constexpr (std::is_same_v<E, StrikeoutRuled>)
            return text(event.kind);
        else if constexpr (std::is_same_v<E, OutRuled>)
            return text(event.outs) + " kind" + text(event.kind);
        else if constexpr (std::is_same_v<E, RunScoredRuled>)
            return text(event.score) + (event.battingTeam ? " away" : " home");
        else if constexpr (std::is_base_of_v<FieldedFields, E>)
            return text(event.position);
        else if constexpr (std::is_same_v<E, PlayAfterPitch>)
            return std::string(event.afterStrikeout ? " strikeout" : "") + (event.afterWalk ? " walk" : "");
        else if constexpr (std::is_same_v<E, ShowTransition>)
            return text(event.style);
        else if constexpr (std::is_same_v<E, SendRunnerToBase>)
            return text(event.base);
        else if constexpr (std::is_same_v<E, CommonRunnerCommand>)
            return text(event.command);
        else if constexpr (std::is_base_of_v<BaseSelectionFields, E>)
            return text(event.base);
        else if constexpr (std::is_same_v<E, RunnerSelected> || std::is_same_v<E, FielderSelected>)
            return event.selected ? " on" : " off";
        else if constexpr (std::is_same_v<E, ShowThrowPower>)
            return " " + std::to_string(event.power) + " to" + text(event.target);
        else
            return "";
    }

    std::vector<std::string> mEntries;
};

} // namespace Vornak::dov::Testing
