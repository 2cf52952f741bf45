#pragma once
// The descriptor of a framework component class: the engine's, under the framework's name.
#include "engine/core/world/PComponentClassDescriptor.h"

namespace Vornak::Game {

template <class T, class Parent, template <class> class Kind = Plinth::PClassDescriptorConcrete,
          uint32_t Alignment = alignof(T)>
using ComponentClassDescriptor = Plinth::PComponentClassDescriptor<T, Parent, Kind, Alignment>;

} // namespace Vornak::Game
