// The scene's test program links no scripting module, which holds the trigger receiver's code: the
// triggers' receiver list points at this stand-in instead.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PComponent.h"

namespace Plinth::PGameplay {

class PTriggerReceiverComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PTriggerReceiverComponent);
};

PLINTH_CLASS_DESCRIPTOR(s_standInDescriptor,
                        PCompiledClassDescriptor<PTriggerReceiverComponent, PComponent>("PTriggerReceiverComponent"));

} // namespace Plinth::PGameplay
