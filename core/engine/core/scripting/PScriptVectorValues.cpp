/*
 * Stores vectors and matrices as Lua userdata and reads them back as aligned float arrays. The
 * vector, point and quaternion pushes share one metatable and one four-float layout, so a script
 * value does not record which of them it came from. Each block is larger than its floats, and the
 * aligned start is worked out again from the block address on each access. The reads that pop fall
 * back to a shared static array on a wrong type; the reads by index answer null instead.
 */
#include "engine/core/scripting/PScriptVectorValues.h"

#include <cstdint>
#include <cstring>

#include <lauxlib.h>
#include <lua.h>

namespace Plinth::PScripting {

namespace {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

constexpr uint32_t kVectorFloats = 4;
constexpr uint32_t kMatrixFloats = 16;
// The script runtime aligns its userdata to 8 bytes only; the engine reads these floats as
// 16-byte aligned vectors and matrices, so each value keeps slack to align itself.
constexpr uintptr_t kValueAlignment = 16;

// Shared by all callers that hit the fallback: the next failed read clears the array again, so its
// contents should be copied rather than kept.
alignas(kValueAlignment) float s_defaultVector[kVectorFloats];
alignas(kValueAlignment) float s_defaultMatrix[kMatrixFloats];

float* alignedFloats(void* block)
{
    // Rounds up to the next multiple of 16: 0x1008 becomes 0x1010, and 0x1010 stays as it is.
    return reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(block) + kValueAlignment - 1) & ~(kValueAlignment - 1));
}

float* pushNewValue(lua_State* state, const char* metatable, uint32_t floatCount)
{
    // Two slots: one for the userdata and one for the metatable that sits above it for a moment.
    luaL_checkstack(state, 2, nullptr);
    // Four floats take 16 + 15 = 31 bytes. A block at 0x1008 then ends at 0x1027, which leaves
    // room for floats from 0x1010 to 0x1020. Lua does not clear the memory, so the caller must
    // fill in all the floats.
    void* block = lua_newuserdata(state, floatCount * sizeof(float) + kValueAlignment - 1);
    if (!block)
        return nullptr;
    // Pushes the metatable whether it was just created or already registered, so its answer is not
    // needed. Setting it pops it and leaves the userdata on top.
    luaL_newmetatable(state, metatable);
    lua_setmetatable(state, -2);
    return alignedFloats(block);
}

float* popValue(lua_State* state, const char* metatable, float* fallback, uint32_t floatCount)
{
    void* block = luaL_testudata(state, -1, metatable);
    // Popped on both paths. The address returned for a match points into the userdata, so unless
    // something else refers to that value, it must be read before Lua next allocates.
    lua_pop(state, 1);
    if (block)
        return alignedFloats(block);
    // Cleared on each use, because an earlier caller may have written through the returned
    // pointer.
    memset(fallback, 0, floatCount * sizeof(float));
    return fallback;
}

// The floats arrive by value: nothing points into a script value that the allocation below could
// collect.
void pushVectorFloats(lua_State* state, float x, float y, float z, float w)
{
    float* value = pushNewValue(state, kVectorMetatable, kVectorFloats);
    value[0] = x;
    value[1] = y;
    value[2] = z;
    value[3] = w;
}

} // namespace

float* newVectorUserData(lua_State* state) { return pushNewValue(state, kVectorMetatable, kVectorFloats); }

float* newMatrixUserData(lua_State* state) { return pushNewValue(state, kMatrixMetatable, kMatrixFloats); }

float* getVectorUserData(lua_State* state, int index)
{
    // Leaves the stack as it was, so the result stays valid while the value remains at that index.
    void* block = luaL_testudata(state, index, kVectorMetatable);
    return block ? alignedFloats(block) : nullptr;
}

float* getMatrixUserData(lua_State* state, int index)
{
    void* block = luaL_testudata(state, index, kMatrixMetatable);
    return block ? alignedFloats(block) : nullptr;
}

float* getVectorFromScript(lua_State* state) { return popValue(state, kVectorMetatable, s_defaultVector, kVectorFloats); }

float* getMatrixFromScript(lua_State* state) { return popValue(state, kMatrixMetatable, s_defaultMatrix, kMatrixFloats); }

void pushVector2(lua_State* state, Vector2 value) { pushVectorFloats(state, value.getX(), value.getY(), 0.0f, 0.0f); }

void pushVector3(lua_State* state, Vector3 value)
{
    pushVectorFloats(state, value.getX(), value.getY(), value.getZ(), 0.0f);
}

void pushVector4(lua_State* state, Vector4 value)
{
    pushVectorFloats(state, value.getX(), value.getY(), value.getZ(), value.getW());
}

void pushPoint3(lua_State* state, Point3 value)
{
    // A point gets w = 1 where pushVector3 gives 0, so a 4x4 transform applies its translation to
    // points but not to directions.
    pushVectorFloats(state, value.getX(), value.getY(), value.getZ(), 1.0f);
}

void pushQuat(lua_State* state, Quat value)
{
    pushVectorFloats(state, value.getX(), value.getY(), value.getZ(), value.getW());
}

void pushMatrix(lua_State* state, const float* elements)
{
    // Copied before the allocation in pushNewValue, which can run the collector: `elements` may
    // point into a userdata that is no longer on the stack.
    float copy[kMatrixFloats];
    memcpy(copy, elements, sizeof copy);
    memcpy(pushNewValue(state, kMatrixMetatable, kMatrixFloats), copy, sizeof copy);
}

void pushMatrix3(lua_State* state, const Matrix3& value)
{
    float elements[kMatrixFloats] = {};
    // Both layouts use four floats per column, so row 2 of column 1 is element 6. The fourth float
    // of each source column is not copied and stays 0 in the result.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            elements[4 * column + row] = value.m_elements[4 * column + row];
    // Completes the 4x4 matrix: with elements 12 to 14 left at 0, it carries the 3x3 part and no
    // translation.
    elements[15] = 1.0f;
    pushMatrix(state, elements);
}

} // namespace Plinth::PScripting
