#pragma once
// Compiles the HLSL that the back end carries in its own code (debug drawing, clears by drawing)
// when the device is made, and the small shaders tests write.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {

// The bytecode of `entryPoint` for `profile` ("vs_4_0", "ps_4_0", ...). When the source does not
// compile: PE_UNKNOWN_ERROR, `bytecode` empty, and the compiler's message reported on the error
// channel under `name`.
PResult compileShader(std::string_view source, const char* name, const char* entryPoint, const char* profile,
                      std::vector<uint8_t>& bytecode);

} // namespace Plinth::PRendering
