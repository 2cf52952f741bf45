#pragma once
// Report channels (also called levels): what kind of message a reported line is.
#include <cstdint>

namespace Plinth::PChannel {

constexpr int32_t Information = 0;
constexpr int32_t Warning = 1;
constexpr int32_t Detail = 2;
constexpr int32_t Error = 3;
constexpr int32_t Assertion = 4;
constexpr int32_t Script = 5;

} // namespace Plinth::PChannel
