/*
 * Implements the script-side Vector (four floats) and Matrix (sixteen floats, column after column)
 * as userdata whose behaviour comes from two metatables. bindVectorMath installs these; from then
 * on Lua calls the handlers and operators here, which fetch the floats behind their arguments,
 * compute in local values and push a fresh userdata. Only the two new-index handlers write into an
 * existing value. A function that returns 0 gives the script no result, which an expression sees
 * as nil, whereas a failed number check raises a Lua error.
 */
#include "engine/scripting/PScriptVectormath.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/core/scripting/PScripting.h"

namespace Plinth::PScripting {

namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

// The handlers below pass this name and the line constants to raiseScriptErrorAt. They are
// literals, so moving code around does not change them.
constexpr const char* kVectormathErrorSource = "core/scripting/PlinthScriptingVectormath";
constexpr int32_t kVectorGetLine = 611;
constexpr int32_t kVectorSetLine = 681;
constexpr int32_t kMatrixSetLine = 969;
// Pi divided by 180, so 90 degrees becomes about 1.5708 radians.
constexpr float kRadiansPerDegree = 0.017453292f;

struct PVector {
    float m_values[4];
};

// Component index of a one-character key ("0"-"3", "x", "y", "z", "w"), else -1.
int componentIndex(const char* key)
{
    // The empty key has to be turned away here: strchr also matches the terminator of kNames,
    // which would give index 4, one past the last component.
    if (!key || !key[0] || key[1])
        return -1;
    constexpr char kNames[] = "xyzw";
    if (key[0] >= '0' && key[0] <= '3')
        return key[0] - '0';
    const char* found = strchr(kNames, key[0]);
    return found ? int(found - kNames) : -1;
}

// Accepts just the digits "0" to "3". An integer key such as m[2] arrives as the text "2", because
// the handlers read keys with lua_tostring.
int columnIndex(const char* key)
{
    return key && key[0] >= '0' && key[0] <= '3' && !key[1] ? key[0] - '0' : -1;
}

void pushVector(lua_State* state, const PVector& value)
{
    if (float* floats = newVectorUserData(state))
        memcpy(floats, value.m_values, sizeof value.m_values);
}

void pushMatrix4(lua_State* state, const Matrix4& value)
{
    if (float* floats = newMatrixUserData(state))
        memcpy(floats, value.m_elements, sizeof value.m_elements);
}

PVector readVector(const float* floats)
{
    PVector value;
    memcpy(value.m_values, floats, sizeof value.m_values);
    return value;
}

Matrix4 readMatrix(const float* floats)
{
    Matrix4 value;
    memcpy(value.m_elements, floats, sizeof value.m_elements);
    return value;
}

// Raises a Lua error, and so does not return, when the argument is neither a number nor a text
// convertible to one. The double is narrowed to float.
float number(lua_State* state, int index) { return float(luaL_checknumber(state, index)); }

// Component-wise arithmetic of two Vectors, or of a Vector and a number in either order.
template <class Operation>
int vectorArithmetic(lua_State* state)
{
    // Lua calls an operator's metamethod when either operand carries it, so one of these may be
    // null and the other operand is then read as a number.
    const float* left = getVectorUserData(state, 1);
    const float* right = getVectorUserData(state, 2);
    if (!left && !right)
        return 0;
    PVector result;
    if (left && right) {
        for (int i = 0; i < 4; ++i)
            result.m_values[i] = Operation()(left[i], right[i]);
    } else if (left) {
        const float scalar = number(state, 2);
        for (int i = 0; i < 4; ++i)
            result.m_values[i] = Operation()(left[i], scalar);
    } else {
        // The number stays on the left, which matters for "__sub" and "__div": 2 / Vector(1, 2, 4,
        // 8) gives (2, 1, 0.5, 0.25).
        const float scalar = number(state, 1);
        for (int i = 0; i < 4; ++i)
            result.m_values[i] = Operation()(scalar, right[i]);
    }
    pushVector(state, result);
    return 1;
}

int vectorNegate(lua_State* state)
{
    const float* operand = getVectorUserData(state, 1);
    if (!operand)
        return 0;
    PVector result;
    for (int i = 0; i < 4; ++i)
        result.m_values[i] = -operand[i];
    pushVector(state, result);
    return 1;
}

// Exact comparison without a tolerance, so a NaN component makes two Vectors unequal. Lua does not
// call "__eq" for a userdata compared with itself; that is already true.
int vectorEqual(lua_State* state)
{
    const float* left = getVectorUserData(state, 1);
    const float* right = getVectorUserData(state, 2);
    if (!left || !right)
        return 0;
    bool equal = true;
    for (int i = 0; i < 4; ++i)
        equal = equal && left[i] == right[i];
    lua_pushboolean(state, equal);
    return 1;
}

// Uses the leading components only, which is how the 2, 3 and 4 variants differ: (1, 2, 3, 4) with
// itself gives 5, 14 and 30.
float sumOfProducts(const float* a, const float* b, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += a[i] * b[i];
    return sum;
}

template <int Count>
int vectorDot(lua_State* state)
{
    const float* a = getVectorUserData(state, 1);
    const float* b = getVectorUserData(state, 2);
    if (!a || !b)
        return 0;
    lua_pushnumber(state, sumOfProducts(a, b, Count));
    return 1;
}

int vectorCross(lua_State* state)
{
    const float* a = getVectorUserData(state, 1);
    const float* b = getVectorUserData(state, 2);
    if (!a || !b)
        return 0;
    // The fourth components are ignored and the result's is 0: (1, 0, 0) cross (0, 1, 0) gives (0,
    // 0, 1, 0).
    pushVector(state, {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f}});
    return 1;
}

template <int Count>
int vectorLengthSqr(lua_State* state)
{
    const float* a = getVectorUserData(state, 1);
    if (!a)
        return 0;
    lua_pushnumber(state, sumOfProducts(a, a, Count));
    return 1;
}

template <int Count>
int vectorLength(lua_State* state)
{
    const float* a = getVectorUserData(state, 1);
    if (!a)
        return 0;
    lua_pushnumber(state, std::sqrt(sumOfProducts(a, a, Count)));
    return 1;
}

// normalized2 divides by the length; normalized3 and normalized4 multiply by its reciprocal.
template <int Count>
int vectorNormalized(lua_State* state)
{
    const float* a = getVectorUserData(state, 1);
    if (!a)
        return 0;
    // A zero vector has length 0, and both branches below then produce NaN in the first Count
    // components.
    const float length = std::sqrt(sumOfProducts(a, a, Count));
    // Components from Count on stay 0: normalized2 of (3, 4, 5, 6) has length 5 and gives (0.6,
    // 0.8, 0, 0).
    PVector result = {};
    if constexpr (Count == 2) {
        result.m_values[0] = a[0] / length;
        result.m_values[1] = a[1] / length;
    } else {
        const float reciprocal = 1.0f / length;
        for (int i = 0; i < Count; ++i)
            result.m_values[i] = a[i] * reciprocal;
    }
    pushVector(state, result);
    return 1;
}

constexpr luaL_Reg kVectorOperations[] = {
    {"dot2", vectorDot<2>},
    {"dot3", vectorDot<3>},
    {"dot4", vectorDot<4>},
    {"cross", vectorCross},
    {"length2", vectorLength<2>},
    {"length3", vectorLength<3>},
    {"length4", vectorLength<4>},
    {"lengthSqr2", vectorLengthSqr<2>},
    {"lengthSqr3", vectorLengthSqr<3>},
    {"lengthSqr4", vectorLengthSqr<4>},
    {"normalized2", vectorNormalized<2>},
    {"normalized3", vectorNormalized<3>},
    {"normalized4", vectorNormalized<4>},
};

// Handles Matrix * Matrix, Matrix * Vector and a Matrix with a number on either side. Lua tries
// the left operand's metamethod first, so Vector * Matrix goes to vectorArithmetic instead.
int matrixMultiply(lua_State* state)
{
    const float* left = getMatrixUserData(state, 1);
    const float* right = getMatrixUserData(state, 2);
    if (!left && !right)
        return 0;
    if (left && right) {
        pushMatrix4(state, readMatrix(left) * readMatrix(right));
        return 1;
    }
    if (left) {
        if (const float* vector = getVectorUserData(state, 2)) {
            const Vector4 product = readMatrix(left) * Vector4(vector[0], vector[1], vector[2], vector[3]);
            pushVector(state, {{product.getX(), product.getY(), product.getZ(), product.getW()}});
            return 1;
        }
    }
    // Whatever is left must be a number, or the check raises an error. Each of the sixteen
    // elements is scaled, the last row and column included.
    const float scalar = number(state, left ? 2 : 1);
    Matrix4 scaled = readMatrix(left ? left : right);
    for (float& element : scaled.m_elements)
        element *= scalar;
    pushMatrix4(state, scaled);
    return 1;
}

int matrixEqual(lua_State* state)
{
    const float* left = getMatrixUserData(state, 1);
    const float* right = getMatrixUserData(state, 2);
    if (!left || !right)
        return 0;
    bool equal = true;
    for (int i = 0; i < 16; ++i)
        equal = equal && left[i] == right[i];
    lua_pushboolean(state, equal);
    return 1;
}

int matrixInverted(lua_State* state)
{
    const float* matrix = getMatrixUserData(state, 1);
    if (!matrix)
        return 0;
    pushMatrix4(state, inverse(readMatrix(matrix)));
    return 1;
}

int matrixTransposed(lua_State* state)
{
    const float* matrix = getMatrixUserData(state, 1);
    if (!matrix)
        return 0;
    pushMatrix4(state, transpose(readMatrix(matrix)));
    return 1;
}

// Rz * Ry * Rx from angles in degrees: x turns first.
int matrixRotation(lua_State* state)
{
    const float x = number(state, 1) * kRadiansPerDegree;
    const float y = number(state, 2) * kRadiansPerDegree;
    const float z = number(state, 3) * kRadiansPerDegree;
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    // The four Vector4 values are columns. For angles (0, 0, 90) the first column becomes (0, 1,
    // 0, 0), so the x axis turns onto the y axis.
    pushMatrix4(state, Matrix4(Vector4(cy * cz, cy * sz, -sy, 0.0f),
                               Vector4(cz * sy * sx - sz * cx, cz * cx + sz * sy * sx, cy * sx, 0.0f),
                               Vector4(cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx, 0.0f),
                               Vector4(0.0f, 0.0f, 0.0f, 1.0f)));
    return 1;
}

// Three numbers, or one for all three.
Vector4 threeOrOne(lua_State* state)
{
    // The argument count decides: Scale(2) equals Scale(2, 2, 2), while two arguments fail the
    // check of the third. A call written with a colon would count the table as an argument too, so
    // these functions are called with a dot.
    if (lua_gettop(state) == 1) {
        const float all = number(state, 1);
        return Vector4(all, all, all, 0.0f);
    }
    return Vector4(number(state, 1), number(state, 2), number(state, 3), 0.0f);
}

int matrixScale(lua_State* state)
{
    const Vector4 scale = threeOrOne(state);
    Matrix4 result = Matrix4::identity();
    // The diagonal of a 4 by 4 matrix lies 5 elements apart, so this sets elements 0, 5 and 10 and
    // leaves element 15 at 1.
    for (int i = 0; i < 3; ++i)
        result.m_elements[5 * i] = scale[i];
    pushMatrix4(state, result);
    return 1;
}

int matrixTranslation(lua_State* state)
{
    const Vector4 translation = threeOrOne(state);
    Matrix4 result = Matrix4::identity();
    // threeOrOne returns 0 as its fourth component, so the column is rebuilt with the 1 that an
    // affine matrix needs there.
    result.setCol(3, Vector4(translation.getX(), translation.getY(), translation.getZ(), 1.0f));
    pushMatrix4(state, result);
    return 1;
}

// Multiplies by the reciprocal of the length.
void normaliseInPlace(float* v)
{
    const float reciprocal = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] *= reciprocal;
}

// The result is written element by element while the inputs are still being read, so it must not
// share storage with either of them.
void crossInto(const float* a, const float* b, float* result)
{
    result[0] = a[1] * b[2] - a[2] * b[1];
    result[1] = a[2] * b[0] - a[0] * b[2];
    result[2] = a[0] * b[1] - a[1] * b[0];
}

// The camera-to-world matrix of a camera at eye looking at target, -z forward.
int matrixLookat(lua_State* state)
{
    const float* eye = getVectorUserData(state, 1);
    const float* target = getVectorUserData(state, 2);
    const float* up = getVectorUserData(state, 3);
    // A missing or foreign argument yields the identity instead of a script error.
    if (!eye || !target || !up) {
        pushMatrix4(state, Matrix4::identity());
        return 1;
    }
    // The order matters, since each axis is built from the ones before it. Eye (0, 0, 5), target
    // at the origin and up (0, 1, 0) give forward (0, 0, -1), x axis (1, 0, 0) and y axis (0, 1,
    // 0). Recomputing y from x and forward makes it perpendicular to both even when up is tilted.
    // If eye equals target, or up is parallel to forward, a zero length turns the axes into NaN.
    float forward[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    float upAxis[3] = {up[0], up[1], up[2]};
    float xAxis[3];
    float yAxis[3];
    normaliseInPlace(forward);
    normaliseInPlace(upAxis);
    crossInto(forward, upAxis, xAxis);
    normaliseInPlace(xAxis);
    crossInto(xAxis, forward, yAxis);
    normaliseInPlace(yAxis);
    pushMatrix4(state, Matrix4(Vector4(xAxis[0], xAxis[1], xAxis[2], 0.0f), Vector4(yAxis[0], yAxis[1], yAxis[2], 0.0f),
                               Vector4(-forward[0], -forward[1], -forward[2], 0.0f),
                               Vector4(eye[0], eye[1], eye[2], 1.0f)));
    return 1;
}

constexpr luaL_Reg kMatrixOperations[] = {
    {"inverted", matrixInverted},
    {"transposed", matrixTransposed},
};

constexpr luaL_Reg kMatrixFunctions[] = {
    {"Rotation", matrixRotation},
    {"Scale", matrixScale},
    {"Translation", matrixTranslation},
    {"Lookat", matrixLookat},
};

// A linear search by exact name. The array's size comes from its type, so the tables need no
// terminating null entry. An unknown name returns 0, which the script sees as nil.
template <size_t Count>
int pushNamedFunction(lua_State* state, const luaL_Reg (&table)[Count], const char* key)
{
    for (const luaL_Reg& entry : table)
        if (strcmp(entry.name, key) == 0) {
            lua_pushcfunction(state, entry.func);
            return 1;
        }
    return 0;
}

// Expects the table to fill on top of the stack; with the function pushed above it, the table is
// at -2.
void setFields(lua_State* state, std::initializer_list<luaL_Reg> fields)
{
    for (const luaL_Reg& field : fields) {
        lua_pushcfunction(state, field.func);
        lua_setfield(state, -2, field.name);
    }
}

} // namespace

void bindVectorMath(lua_State* state)
{
    // luaL_newmetatable pushes the metatable whether it made it or found it in the registry, so
    // the pop after the block is needed in both cases.
    if (luaL_newmetatable(state, kVectorMetatable))
        setFields(state, {{"__index", VectorIndexHandler},
                          {"__newindex", VectorNewIndexHandler},
                          {"__add", vectorArithmetic<std::plus<float>>},
                          {"__sub", vectorArithmetic<std::minus<float>>},
                          {"__mul", vectorArithmetic<std::multiplies<float>>},
                          {"__div", vectorArithmetic<std::divides<float>>},
                          {"__unm", vectorNegate},
                          {"__eq", vectorEqual}});
    lua_pop(state, 1);
    if (luaL_newmetatable(state, kMatrixMetatable)) {
        setFields(state, {{"__index", MatrixIndexHandler},
                          {"__newindex", MatrixNewIndexHandler},
                          {"__call", MatrixConstructor},
                          {"__mul", matrixMultiply},
                          {"__eq", matrixEqual}});
        // The "Matrix" global is an empty table that shares the metatable of the matrix values.
        // "__call" makes Matrix(...) a constructor and "__index" serves Matrix.Rotation and its
        // like. The metatable is pushed again because lua_setmetatable pops it, while the original
        // must remain for the final pop.
        lua_newtable(state);
        lua_pushvalue(state, -2);
        lua_setmetatable(state, -2);
        lua_setglobal(state, kMatrixMetatable);
    }
    lua_pop(state, 1);
    lua_pushcfunction(state, VectorConstructor);
    lua_setglobal(state, kVectorMetatable);
}

int VectorConstructor(lua_State* state)
{
    const int count = lua_gettop(state);
    PVector value;
    float previous = 0.0f;
    // Vector() gives four zeros, Vector(5) four fives and Vector(1, 2) gives (1, 2, 2, 2).
    // Arguments after the fourth are ignored.
    for (int i = 0; i < 4; ++i) {
        if (i < count)
            previous = number(state, i + 1);
        value.m_values[i] = previous;
    }
    pushVector(state, value);
    return 1;
}

int VectorIndexHandler(lua_State* state)
{
    const char* key = lua_tostring(state, 2);
    if (!key)
        return 0;
    const float* vector = getVectorUserData(state, 1);
    // The component read below has no null check of its own, so it relies on this call not
    // returning.
    if (!vector)
        raiseScriptErrorAt(state, kVectormathErrorSource, kVectorGetLine, "Plinth::PScripting::VectorIndexHandler",
                           "Trying to get member '%s' on non Vector user data object", key);
    // One-character keys are components; anything longer is looked up as an operation, so a
    // one-letter operation name could not be reached. In v:dot3(w) the lookup returns the function
    // and Lua passes v as its first argument.
    if (key[0] && !key[1]) {
        const int index = componentIndex(key);
        if (index < 0)
            return 0;
        lua_pushnumber(state, vector[index]);
        return 1;
    }
    return pushNamedFunction(state, kVectorOperations, key);
}

int VectorNewIndexHandler(lua_State* state)
{
    const char* key = lua_tostring(state, 2);
    if (!key)
        return 0;
    float* vector = getVectorUserData(state, 1);
    if (!vector)
        raiseScriptErrorAt(state, kVectormathErrorSource, kVectorSetLine, "Plinth::PScripting::VectorNewIndexHandler",
                           "Trying to set member '%s' on non Vector user data object", key);
    // Changes the userdata itself, so every script variable that refers to this Vector sees the
    // new component. An unknown key is ignored without an error, and its value is not checked.
    const int index = componentIndex(key);
    if (index >= 0)
        vector[index] = number(state, 3);
    return 0;
}

int MatrixConstructor(lua_State* state)
{
    // "__call" receives the called object as argument 1, so it is left out of the count and the
    // script's own arguments begin at 2.
    const int count = lua_gettop(state) - 1;
    // Remains the result for counts other than 16 and 1. Note that Matrix(2) puts 2 in all sixteen
    // elements, not just on the diagonal.
    Matrix4 value = Matrix4::identity();
    if (count == 16) {
        for (int i = 0; i < 16; ++i)
            value.m_elements[i] = number(state, i + 2);
    } else if (count == 1) {
        const float all = number(state, 2);
        for (float& element : value.m_elements)
            element = all;
    }
    pushMatrix4(state, value);
    return 1;
}

int MatrixIndexHandler(lua_State* state)
{
    const char* key = lua_tostring(state, 2);
    if (!key)
        return 0;
    const float* matrix = getMatrixUserData(state, 1);
    // The "Matrix" global is a table rather than matrix userdata, so its lookups end here and find
    // the functions that build matrices.
    if (!matrix)
        return pushNamedFunction(state, kMatrixFunctions, key);
    if (key[0] && !key[1]) {
        const int column = columnIndex(key);
        if (column < 0)
            return 0;
        // m[1] is a new Vector holding elements 4 to 7. Setting a component of it leaves the
        // matrix alone; a column is changed by assigning a whole Vector, as in m[1] = v.
        pushVector(state, readVector(matrix + 4 * column));
        return 1;
    }
    return pushNamedFunction(state, kMatrixOperations, key);
}

int MatrixNewIndexHandler(lua_State* state)
{
    const char* key = lua_tostring(state, 2);
    if (!key)
        return 0;
    float* matrix = getMatrixUserData(state, 1);
    // Assigning a new field to the "Matrix" global table also lands here and raises the error.
    if (!matrix)
        raiseScriptErrorAt(state, kVectormathErrorSource, kMatrixSetLine, "Plinth::PScripting::MatrixNewIndexHandler",
                           "Trying to set member '%s' on non Matrix user data object", key);
    const int column = columnIndex(key);
    const float* vector = getVectorUserData(state, 3);
    // A key other than "0" to "3", or a value that is not a Vector, leaves the matrix unchanged
    // without an error.
    if (column >= 0 && vector)
        memcpy(matrix + 4 * column, vector, 4 * sizeof(float));
    return 0;
}

} // namespace Plinth::PScripting
