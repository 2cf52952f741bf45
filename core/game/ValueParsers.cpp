/*
 * Turns texts into numbers, vectors and string copies, and clamps colours; the numeric parsers
 * scan into locals, so a failure leaves the output untouched.
 */
#include "game/ValueParsers.h"

#include <algorithm>
#include <cstdio>

namespace Vornak::Game {

namespace {

// A null text becomes an empty one, which sscanf can read and which then fails to match.
const char* textOf(const Plinth::PString& text) { return text.getText() ? text.getText() : ""; }

template <class T>
bool scanOne(const Plinth::PString& text, const char* format, T& out)
{
    T value{};
    // Scanning stops at the first character that does not fit, and the rest is ignored: "12abc"
    // read as an integer gives 12.
    if (std::sscanf(textOf(text), format, &value) != 1)
        return false;
    out = value;
    return true;
}

} // namespace

bool parseValue(const Plinth::PString& text, int32_t& out) { return scanOne(text, "%d", out); }

bool parseValue(const Plinth::PString& text, float& out) { return scanOne(text, "%f", out); }

bool parseValue(const Plinth::PString& text, Plinth::PString& out)
{
    return &text == &out || out.set(text.getText()) == Plinth::PE_OK;
}

bool parseValue(const Plinth::PString& text, Vectormath::Scalar::Aos::Vector2& out)
{
    float x = 0.0f;
    float y = 0.0f;
    // The comma must directly follow the first number, while spaces after it are skipped: "1, 2"
    // passes and "1 ,2" fails.
    if (std::sscanf(textOf(text), "%f,%f", &x, &y) != 2)
        return false;
    out = Vectormath::Scalar::Aos::Vector2(x, y);
    return true;
}

Vectormath::Scalar::Aos::Vector4 clampColour(const Vectormath::Scalar::Aos::Vector4& colour)
{
    const auto unit = [](float channel) { return std::clamp(channel, 0.0f, 1.0f); };
    return Vectormath::Scalar::Aos::Vector4(unit(colour.getX()), unit(colour.getY()), unit(colour.getZ()),
                                            unit(colour.getW()));
}

} // namespace Vornak::Game
