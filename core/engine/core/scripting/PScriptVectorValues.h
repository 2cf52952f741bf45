#pragma once
// How scripts hold the vector-maths values: a "Vector" userdata of four floats and a "Matrix"
// userdata of sixteen (column-major 4x4), each with the metatable of that name in the script
// registry. Scripts change these values in place, so the readers answer the userdata's own floats.
#include "engine/core/maths/Vectormath.h"

struct lua_State;

namespace Plinth::PScripting {

inline constexpr const char* kVectorMetatable = "Vector";
inline constexpr const char* kMatrixMetatable = "Matrix";

// Push a new "Vector" ("Matrix") with unset floats and answer them; null when the script could
// not allocate it.
float* newVectorUserData(lua_State* state);
float* newMatrixUserData(lua_State* state);
// The floats of the value at the index when it is a "Vector" ("Matrix"), else null; nothing is popped.
float* getVectorUserData(lua_State* state, int index);
float* getMatrixUserData(lua_State* state, int index);

// Pop the top value and answer its four (sixteen) floats when it is a "Vector" ("Matrix"),
// otherwise a process-wide default of zeros, cleared on every hand-out so that a write through an
// earlier answer never shows. Never null; the floats are 16-byte aligned.
float* getVectorFromScript(lua_State* state);
float* getMatrixFromScript(lua_State* state);

// Push a new "Vector" holding (x, y, 0, 0), (x, y, z, 0), (x, y, z, w), (x, y, z, 1), (x, y, z, w).
void pushVector2(lua_State* state, Vectormath::Scalar::Aos::Vector2 value);
void pushVector3(lua_State* state, Vectormath::Scalar::Aos::Vector3 value);
void pushVector4(lua_State* state, Vectormath::Scalar::Aos::Vector4 value);
void pushPoint3(lua_State* state, Vectormath::Scalar::Aos::Point3 value);
void pushQuat(lua_State* state, Vectormath::Scalar::Aos::Quat value);
// Push a new "Matrix" holding the 16 floats (copied before the script allocates).
void pushMatrix(lua_State* state, const float* elements);
// Push a new "Matrix" with columns (c0, 0), (c1, 0), (c2, 0), (0, 0, 0, 1).
void pushMatrix3(lua_State* state, const Vectormath::Scalar::Aos::Matrix3& value);

} // namespace Plinth::PScripting
