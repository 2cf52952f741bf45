#include "engine/cloning/PInstanceListing.h"

namespace Plinth::PCloning {

PResult listInstanceObjects(PInstancesComponent&, PCluster&, PBase*, const PClassDescriptor&) { return PE_UNSUPPORTED; }

} // namespace Plinth::PCloning
