#pragma once
// The common shape of the game's events: one class per kind of baseball happening, named "dov::"
// plus its class name by one text object, holding its fields by name and copied by value wherever
// it travels. Each event is this template over an aggregate of its fields and its name, so the
// constructors, the names and the translations come from one place.
#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "base/GameEvent.h"

namespace Vornak::dov {

// A name as a template argument: the program holds each name's text once, and every accessor of
// an event hands out that one object, which routers compare by address.
template <size_t Length>
struct EventName {
    consteval EventName(const char (&text)[Length]) { std::copy_n(text, Length, mText); }
    char mText[Length];
};

// The fields of an event that carries none.
struct NoFields {};

template <class Fields, EventName Name>
class DovEvent final : public Game::GameEvent, public Fields {
public:
    // Every field zero, false or null; also what a default event raised by name carries.
    DovEvent() : Fields{} {}
    // One value per field, in field order.
    template <class... Values>
        requires(sizeof...(Values) > 0 && (!std::is_base_of_v<Game::GameEvent, Values> && ...))
    explicit(sizeof...(Values) == 1) DovEvent(const Values&... values) : Fields{values...}
    {
    }

    static const char* getStaticName() { return Name.mText; }
    const char* getName() const override { return Name.mText; }
};

// The event types of one catalogue, in its order.
template <class... Events>
struct EventList {
    static constexpr size_t kCount = sizeof...(Events);
};

} // namespace Vornak::dov
