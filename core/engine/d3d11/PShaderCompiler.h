#pragma once
// Compiles the HLSL that the back end carries in its own code (debug drawing, clears by drawing)
// when the device is made, the small shaders tests write and the effects the media tools build;
// and reads back what a compiled program declares, for the effects' parameter locations.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {

// One preprocessor definition.
struct PShaderDefine {
    std::string m_name;
    std::string m_value;
};

// The bytecode of `entryPoint` for `profile` ("vs_4_0", "ps_4_0", ...). When the source does not
// compile: PE_UNKNOWN_ERROR, `bytecode` empty, and the compiler's message reported on the error
// channel under `name`.
PResult compileShader(std::string_view source, const char* name, const char* entryPoint, const char* profile,
                      std::vector<uint8_t>& bytecode);
// The text of a file a source includes by name; false when there is none, which fails the compile.
using PShaderIncludeReader = std::function<bool(std::string_view name, std::string& text)>;

// The same with definitions; the compiler's message goes to `messages` instead of the channel. A
// source's `#include`s are read through `includes`; without it every include fails.
PResult compileShader(std::string_view source, const char* name, const char* entryPoint, const char* profile,
                      std::span<const PShaderDefine> defines, std::vector<uint8_t>& bytecode, std::string& messages,
                      const PShaderIncludeReader& includes = {});

// A value of a program's constant buffer: its place in the buffer and its render data type code
// (with the array count, 0 for a single value).
struct PReflectedVariable {
    std::string m_name;
    uint32_t m_offset = 0;
    uint32_t m_size = 0;
    uint8_t m_dataType = 0;
    uint16_t m_arrayElementCount = 0;
};

// A texture or sampler a program reads, with its register.
struct PReflectedResource {
    enum class Kind : uint8_t { Texture2D, Texture3D, TextureCube, Sampler };
    std::string m_name;
    Kind m_kind = Kind::Texture2D;
    uint32_t m_slot = 0;
};

// A vertex input: its semantic, and its DXGI format from the declared components.
struct PReflectedInput {
    std::string m_semantic;
    uint32_t m_semanticIndex = 0;
    uint32_t m_d3dFormat = 0;
};

struct PShaderReflection {
    // The one constant buffer a program may read, if any: its register and byte size.
    bool m_hasConstantBuffer = false;
    uint32_t m_constantBufferSlot = 0;
    uint32_t m_constantBufferSize = 0;
    std::vector<PReflectedVariable> m_variables;
    std::vector<PReflectedResource> m_resources;
    std::vector<PReflectedInput> m_inputs;
};

// What the compiled program declares. PE_WRONG_TYPE with the reason in `error` for what effects do
// not take (a second constant buffer, a value type without a render data type, another kind of
// resource or input); PE_UNKNOWN_ERROR when the code cannot be read.
PResult reflectShader(std::span<const uint8_t> bytecode, PShaderReflection& reflection, std::string& error);

} // namespace Plinth::PRendering
