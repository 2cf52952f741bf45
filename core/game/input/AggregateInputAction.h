#pragma once
// An input action made of other actions' events: it binds itself at the router, gathers what the
// frame's dispatch raises, and raises its own event after it. The router and the input components
// that hand it over share it through counted references.
#include <cstdint>

#include "base/ConnectionManager.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"

namespace Vornak::Input {

class InputActionRouter;

class AggregateInputAction : public Plinth::PMemoryBase {
public:
    AggregateInputAction() = default;
    virtual ~AggregateInputAction() = default;
    AggregateInputAction(const AggregateInputAction&) = delete;
    AggregateInputAction& operator=(const AggregateInputAction&) = delete;

    // After the frame's dispatch: raise what was gathered.
    virtual void update() = 0;
    // Before the frame's dispatch: forget the last frame and hold new connections back.
    virtual void reset() = 0;
    // After the frame: connections made meanwhile take effect.
    virtual void endDispatch() = 0;
    // Binds the actions it is made of; on failure nothing of it stays bound.
    virtual Plinth::PResult bind(InputActionRouter& router) = 0;

    int32_t mReferenceCount = 0;

protected:
    // The bindings `bind` made.
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::Input
