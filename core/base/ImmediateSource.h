#pragma once
// A source whose listeners run at once, inside the call that raises the event.
#include "base/Source.h"

namespace Vornak::Event {

template <typename T>
class ImmediateSource : public Source {
public:
    // Returns when every live listener has run; each gets its own copy of a value type.
    void raise(T value) { notifyConnections(&value); }
};

} // namespace Vornak::Event
