#include <windows.h>

#include <d3dcompiler.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/d3d11/PComReference_win32.h"
#include "engine/d3d11/PShaderCompiler.h"

namespace Plinth::PRendering {

PResult compileShader(std::string_view source, const char* name, const char* entryPoint, const char* profile,
                      std::vector<uint8_t>& bytecode)
{
    bytecode.clear();
    PComReference<ID3DBlob> code;
    PComReference<ID3DBlob> messages;
    const HRESULT result = D3DCompile(source.data(), source.size(), name, nullptr, nullptr, entryPoint, profile, 0,
                                      0, code.out(), messages.out());
    if (FAILED(result) || !code) {
        const char* text = messages ? static_cast<const char*>(messages->GetBufferPointer()) : "";
        const int length = messages ? static_cast<int>(messages->GetBufferSize()) : 0;
        PError::report(PChannel::Error, "Compiling shader \"%s\" (%s, %s) failed: %.*s\n", name, entryPoint, profile,
                       length, text);
        return PE_UNKNOWN_ERROR;
    }
    const uint8_t* begin = static_cast<const uint8_t*>(code->GetBufferPointer());
    bytecode.assign(begin, begin + code->GetBufferSize());
    return PE_OK;
}

} // namespace Plinth::PRendering
