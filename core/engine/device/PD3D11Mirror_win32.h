#pragma once
// Portable mirrors of Direct3D's description structs are handed to the device as they stand: each
// mirrored field must lie where Direct3D's does, with its size.
#include <cstddef>

#define PLINTH_SAME_FIELD(Mirror, D3D, field) \
    static_assert(offsetof(Mirror, field) == offsetof(D3D, field) && sizeof(Mirror::field) == sizeof(D3D::field))
