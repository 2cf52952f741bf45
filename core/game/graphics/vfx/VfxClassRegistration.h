#pragma once
// The reflected classes of the effect templates, pools, instances and emitters, in registration
// order, parents first.
#include <span>

namespace Plinth {
struct PClassRegistration;
}

namespace Vornak::Graphics {

std::span<const Plinth::PClassRegistration> getVfxClasses();

} // namespace Vornak::Graphics
