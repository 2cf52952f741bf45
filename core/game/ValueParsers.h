#pragma once
// Values read from texts (a level's or a script's settings). Each parser answers whether the text
// held its value, and stores it only then.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::Game {

bool parseValue(const Plinth::PString& text, int32_t& out);
bool parseValue(const Plinth::PString& text, float& out);
// A copy of the text; the same string as source and destination stays as it is.
bool parseValue(const Plinth::PString& text, Plinth::PString& out);
// Two floats "x,y": one alone fails.
bool parseValue(const Plinth::PString& text, Vectormath::Scalar::Aos::Vector2& out);

// Each of the four channels within [0, 1].
Vectormath::Scalar::Aos::Vector4 clampColour(const Vectormath::Scalar::Aos::Vector4& colour);

} // namespace Vornak::Game
