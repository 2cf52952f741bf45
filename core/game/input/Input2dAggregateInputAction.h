#pragma once
// Two one-axis actions (a stick's x and y) merged into one two-axis event per user and frame.
// Each frame a user's entry starts at (0, 0); held events of either action fill it in, and events
// of the action's own kind mark it for raising. A released pair raises only once both axes are
// back at rest.
#include <cstdint>

#include "base/ImmediateSource.h"
#include "base/Vector.h"
#include "engine/core/containers/PString.h"
#include "game/input/AggregateInputAction.h"
#include "game/input/DeviceEvent.h"

namespace Vornak::Input {

class Input2dAggregateInputAction final : public AggregateInputAction {
public:
    using EventSource = Event::ImmediateSource<const DeviceEvent2d*>;

    // Null user: any user.
    Input2dAggregateInputAction(const char* xActionName, const char* yActionName, uint32_t eventKind,
                                InputOwner* user);

    void update() override;
    void reset() override;
    void endDispatch() override;
    Plinth::PResult bind(InputActionRouter& router) override;

    EventSource& getSource() { return mSource; }

private:
    struct Entry {
        InputOwner* mUser = nullptr;
        float mX = 0.0f;
        float mY = 0.0f;
        bool mChanged = false;
    };

    // Null when the entry list cannot grow.
    Entry* findEntry(InputOwner* user);
    void onXChanged(const DeviceEvent* event);
    void onYChanged(const DeviceEvent* event);
    void onX(const DeviceEvent* event);
    void onY(const DeviceEvent* event);

    Plinth::PString mXActionName;
    Plinth::PString mYActionName;
    uint32_t mEventKind;
    EventSource mSource;
    InputOwner* mUser;
    Vornak::Vector<Entry> mEntries;
};

} // namespace Vornak::Input
