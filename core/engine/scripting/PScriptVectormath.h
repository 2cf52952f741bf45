#pragma once
// The "Vector" and "Matrix" script values: their metatables (component access, arithmetic, the
// named operations) and the two globals that make them. Every operation gives a new value.
struct lua_State;

namespace Plinth::PScripting {

// Makes the two metatables the first time (setting the "Matrix" global then) and sets the "Vector"
// global every time.
void bindVectorMath(lua_State* state);

// Vector(a, b, c, d): a missing component repeats the previous one, the first one 0.
int VectorConstructor(lua_State* state);
int VectorIndexHandler(lua_State* state);
int VectorNewIndexHandler(lua_State* state);
// The "Matrix" table's "__call": sixteen numbers in storage order, one number everywhere, or the
// identity.
int MatrixConstructor(lua_State* state);
int MatrixIndexHandler(lua_State* state);
int MatrixNewIndexHandler(lua_State* state);

} // namespace Plinth::PScripting
