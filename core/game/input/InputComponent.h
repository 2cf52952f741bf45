#pragma once
// The component through which an entity's logics take input: it keeps the connections of their
// bindings (so that deactivating or pausing the entity silences them together) and the two-axis
// actions they made, and knows the router and the entity's own input owner. While the component
// is paused, or held by a newer input layer, activation and deactivation wait for the resume; the
// last wish wins.
#include <cstdint>

#include "base/ConnectionManager.h"
#include "base/IntrusivePtr.h"
#include "base/Vector.h"
#include "game/PauseableComponent.h"
#include "game/input/AggregateInputAction.h"

namespace Vornak::Input {
class InputActionRouter;
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {

class InputComponent : public PauseableComponent {
public:
    PLINTH_REFLECTED_CLASS(InputComponent);

    InputComponent();

    // Silences every binding, remembering which were live; a deferred wish is dropped.
    void pause() override;
    // Wakes the bindings that were live, then carries out the wish made while paused.
    void resume() override;

    // While a newer input layer holds the input the bindings are silenced as by a pause; they wake
    // once neither holds them.
    void setHeldByLayer(bool held);
    bool isHeldByLayer() const { return mHeldByLayer; }

    // Wakes every binding.
    void activateInput();
    // Silences every binding and tells the entity's logic that input was lost.
    Plinth::PResult deactivateInput();
    // The world's release: aggregates leave the router at its next dispatch, bindings are cut.
    void releaseInput();

    // Keeps a binding's connection; PE_OUT_OF_MEMORY when the manager cannot hold it.
    Plinth::PResult keepBinding(const Event::ConnectionHandle& connection);
    // Keeps a reference to an aggregate handed to the router.
    Plinth::PResult keepAggregate(Input::AggregateInputAction& action);

    Input::InputActionRouter* getRouter() const { return mRouter; }
    void setRouter(Input::InputActionRouter* router) { mRouter = router; }
    Input::InputOwner* getInputOwner() const { return mInputOwner; }
    void setInputOwner(Input::InputOwner* owner) { mInputOwner = owner; }
    Event::ConnectionManager& getBindings() { return mBindings; }
    uint32_t getAggregateCount() const { return mAggregateActions.getCount(); }

private:
    enum class Pending : uint32_t {
        None = 0,
        Activation = 1,
        Deactivation = 2,
    };

    bool isSilenced() const { return isPaused() || mHeldByLayer; }
    // Suspends the live bindings, remembering them; a deferred wish is dropped.
    void silence();
    // Wakes the remembered bindings, then carries out the deferred wish.
    void wake();

    Input::InputActionRouter* mRouter = nullptr;
    Event::ConnectionManager mBindings;
    Vornak::Vector<IntrusivePtr<Input::AggregateInputAction>> mAggregateActions;
    Pending mPending = Pending::None;
    Input::InputOwner* mInputOwner = nullptr;
    bool mHeldByLayer = false;
};

} // namespace Vornak::Game
