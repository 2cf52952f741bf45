#include "engine/scene/gameplay/PTriggerReceiver.h"

namespace Plinth::PGameplay {

namespace {

// Constant-initialised: set by another unit's static construction, in any order.
constinit const PTriggerReceiverInterface* s_receivers = nullptr;

} // namespace

void setTriggerReceiverInterface(const PTriggerReceiverInterface* receivers) { s_receivers = receivers; }

const PTriggerReceiverInterface* getTriggerReceiverInterface() { return s_receivers; }

PClassDescriptor& getStaticClassDescriptor(PClassTag<PTriggerReceiver>)
{
    return s_receivers ? s_receivers->getReceiverClass() : getClassDescriptorFor<PComponent>();
}

} // namespace Plinth::PGameplay
