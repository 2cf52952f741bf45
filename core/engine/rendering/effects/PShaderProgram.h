#pragma once
// Stage programs: the compiled Direct3D bytecode of one pipeline stage with its profile and its
// constant buffer, and the device objects made from them on demand. Programs come only from
// loading (or a caller that fills the code); the class registry builds one from the string class's
// fallback object, which the program does not keep.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PStreamInputLayoutD3D11.h"

struct ID3D11Buffer;
struct ID3D11ComputeShader;
struct ID3D11GeometryShader;
struct ID3D11PixelShader;
struct ID3D11UnorderedAccessView;
struct ID3D11VertexShader;

namespace Plinth::PRendering {

// Profiles are four ASCII characters, the first in the most significant byte ("vs50").
constexpr uint32_t makeShaderProfile(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// Direct3D feature levels as the device reports them.
constexpr uint32_t kFeatureLevel10_1 = 0xa100;
constexpr uint32_t kFeatureLevel11_0 = 0xb000;

// Whether a device of the feature level runs code of the profile: shader model 5.0 needs 11_0,
// 4.1 needs 10_1; other profiles are left to the device to judge.
bool isShaderProfileSupported(uint32_t profile, uint32_t featureLevel);

class PShaderProgramBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderProgramBase);
};

class PShaderProgramD3D11 : public PShaderProgramBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderProgramD3D11);
    using ReflectConstructorArguments = PConstructorArguments<PString>;

    explicit PShaderProgramD3D11(const PString*) {}
    PShaderProgramD3D11(const PShaderProgramD3D11&) = delete;
    PShaderProgramD3D11& operator=(const PShaderProgramD3D11&) = delete;
    // Releases the constant buffer.
    ~PShaderProgramD3D11();

    // Nothing when the buffer exists or the size is 0; PE_INVALID_ARGUMENT when the device refuses
    // the buffer, PE_UNKNOWN_ERROR when it cannot be named.
    PResult createConstantBuffer();

    static void reflectRegister();

    ID3D11Buffer* m_constantBuffer = nullptr;
    PArray<unsigned char> m_constantBufferCopy;
    PArray<unsigned char, 1> m_compiledCode;
    uint32_t m_constantBufferSize = 0;
    uint32_t m_globalConstantBufferIndex = 0;
    uint32_t m_shaderProfile = 0;
    // Filled by resource binding from the captured writable resources; the pixel and compute
    // programs bind them. Not stored.
    static constexpr uint32_t kUnorderedViewCount = 8;
    ID3D11UnorderedAccessView* m_unorderedViews[kUnorderedViewCount] = {};

protected:
    // Whether the device can run the program's profile: false, after the stage's report, when the
    // program is to stay without a shader object.
    bool checkProfile(uint32_t featureLevel, const char* stageName) const;
    // The shader object, made by `create` from the bytecode when missing, then the constant buffer;
    // PE_OK with nothing made while there is no device.
    template <class Shader, class Create>
    PResult createShaderAndBuffer(Shader*& shader, const char* stageName, Create create);
};

// Each kind's createPlatformData makes, when still missing, its shader object (left to the first
// bind while there is no device; skipped, after a report, when the device cannot run the
// profile), then the constant buffer; PE_UNKNOWN_ERROR when the device refuses the shader.
class PShaderVertexProgramD3D11 : public PShaderProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderVertexProgramD3D11);

    explicit PShaderVertexProgramD3D11(const PString* source) : PShaderProgramD3D11(source) {}
    // Releases the shader, then the input layout.
    ~PShaderVertexProgramD3D11();

    // Makes the input layout too, once the constant buffer is in place.
    PResult createPlatformData();

    static void reflectRegister();

    PStreamInputLayoutD3D11 m_inputLayout;
    ID3D11VertexShader* m_shader = nullptr;
};

class PShaderFragmentProgramD3D11 : public PShaderProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderFragmentProgramD3D11);

    explicit PShaderFragmentProgramD3D11(const PString* source) : PShaderProgramD3D11(source) {}
    ~PShaderFragmentProgramD3D11();

    PResult createPlatformData();

    ID3D11PixelShader* m_shader = nullptr;
};

class PShaderGeometryProgramD3D11 : public PShaderProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderGeometryProgramD3D11);

    explicit PShaderGeometryProgramD3D11(const PString* source) : PShaderProgramD3D11(source) {}
    ~PShaderGeometryProgramD3D11();

    PResult createPlatformData();

    ID3D11GeometryShader* m_shader = nullptr;
};

class PShaderComputeProgramD3D11 : public PShaderProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderComputeProgramD3D11);

    explicit PShaderComputeProgramD3D11(const PString* source) : PShaderProgramD3D11(source) {}
    ~PShaderComputeProgramD3D11();

    PResult createPlatformData();

    static void reflectRegister();

    ID3D11ComputeShader* m_shader = nullptr;
    // The thread-group size.
    uint32_t m_dimX = 0;
    uint32_t m_dimY = 0;
    uint32_t m_dimZ = 0;
};

class PShaderVertexProgram : public PShaderVertexProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderVertexProgram);
    using PShaderVertexProgramD3D11::PShaderVertexProgramD3D11;
};

class PShaderFragmentProgram : public PShaderFragmentProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderFragmentProgram);
    using PShaderFragmentProgramD3D11::PShaderFragmentProgramD3D11;
};

class PShaderGeometryProgram : public PShaderGeometryProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderGeometryProgram);
    using PShaderGeometryProgramD3D11::PShaderGeometryProgramD3D11;
};

class PShaderComputeProgram : public PShaderComputeProgramD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderComputeProgram);
    using PShaderComputeProgramD3D11::PShaderComputeProgramD3D11;
};

} // namespace Plinth::PRendering
