/*
 * Turns HLSL source into bytecode and bytecode into a description of what it reads. Both public
 * compile functions go through one helper, which supplies definitions and included files to
 * D3DCompile; they differ in where the compiler's messages end up. Reflection walks the bound
 * resources first, reading the constant buffer's values when it meets that buffer, and then the
 * vertex inputs. Types and formats are translated into the engine's codes and DXGI numbers on the
 * way, and whatever has no translation is refused with a reason.
 */
#include <windows.h>

#include <d3d11shader.h>
#include <d3dcompiler.h>

#include <deque>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/device/PComReference_win32.h"

namespace Plinth::PRendering {

namespace {

// The view points into the blob and is valid only while the blob lives. No blob gives an empty
// text.
std::string_view messageText(const PComReference<ID3DBlob>& messages)
{
    if (!messages)
        return {};
    return {static_cast<const char*>(messages->GetBufferPointer()), messages->GetBufferSize()};
}

// Hands the compiler the included files' texts, which stay until the compile is over.
class IncludeReader final : public ID3DInclude {
public:
    // Keeps a reference, so the reader function must outlive this object; compile holds both for
    // one call.
    explicit IncludeReader(const PShaderIncludeReader& read) : m_read(read) {}

    HRESULT STDMETHODCALLTYPE Open(D3D_INCLUDE_TYPE, const char* fileName, const void*, const void** data,
                                   UINT* bytes) override
    {
        // A deque does not move its elements when it grows at the end. The pointers handed out for
        // earlier files therefore stay valid while nested includes add more.
        std::string& text = m_texts.emplace_back();
        if (!m_read || !fileName || !m_read(fileName, text))
            return E_FAIL;
        *data = text.data();
        *bytes = UINT(text.size());
        return S_OK;
    }
    // Nothing to free per file: the texts go together with the reader.
    HRESULT STDMETHODCALLTYPE Close(const void*) override { return S_OK; }

private:
    const PShaderIncludeReader& m_read;
    std::deque<std::string> m_texts;
};

// Shared by both public functions. The bytecode is cleared first and filled only on success, so it
// is empty after each failure.
HRESULT compile(std::string_view source, const char* name, const char* entryPoint, const char* profile,
                std::span<const PShaderDefine> defines, std::vector<uint8_t>& bytecode,
                PComReference<ID3DBlob>& messages, const PShaderIncludeReader& includes = {})
{
    IncludeReader reader(includes);
    bytecode.clear();
    std::vector<D3D_SHADER_MACRO> macros;
    // The macros point into the definitions' strings, which must stay unchanged until D3DCompile
    // returns.
    for (const PShaderDefine& define : defines)
        macros.push_back({define.m_name.c_str(), define.m_value.c_str()});
    // D3DCompile finds the end of the list by this null pair, so it is needed even without
    // definitions.
    macros.push_back({nullptr, nullptr});
    PComReference<ID3DBlob> code;
    const HRESULT result = D3DCompile(source.data(), source.size(), name, macros.data(), &reader, entryPoint,
                                      profile, 0, 0, code.out(), messages.out());
    if (SUCCEEDED(result) && code) {
        const uint8_t* begin = static_cast<const uint8_t*>(code->GetBufferPointer());
        bytecode.assign(begin, begin + code->GetBufferSize());
    }
    // A success that brought no code counts as a failure, so callers need to test only the result.
    return bytecode.empty() ? E_FAIL : result;
}

// The render data type code of a constant buffer value: float, unsigned or signed vectors of 1
// to 4 components, and the column-major 3x4 and 4x4 float matrices; 0xFF for any other type.
uint8_t dataTypeOf(const D3D11_SHADER_TYPE_DESC& type)
{
    constexpr uint8_t kNone = 0xFF;
    if (type.Class == D3D_SVC_SCALAR || type.Class == D3D_SVC_VECTOR) {
        // A scalar is described as one row and one column, so it passes here as a vector of one
        // component.
        if (type.Rows != 1 || type.Columns < 1 || type.Columns > 4)
            return kNone;
        // The codes of each type are consecutive by component count: float3 gives 2, uint3 gives 8
        // + 2 = 10 and int3 gives 28 + 2 = 30.
        const uint8_t components = uint8_t(type.Columns - 1);
        switch (type.Type) {
        case D3D_SVT_FLOAT:
            return components;
        case D3D_SVT_UINT:
            return 8 + components;
        case D3D_SVT_INT:
            return 28 + components;
        default:
            return kNone;
        }
    }
    // Column-major, as the engine's matrices lie in memory, so that their values are copied as they are.
    if (type.Class == D3D_SVC_MATRIX_COLUMNS && type.Type == D3D_SVT_FLOAT) {
        // Row-major matrices have another class and end at kNone. Among column-major ones float4x4
        // gives 49, while float3x4 and float4x3 share 48.
        if (type.Rows == 4 && type.Columns == 4)
            return 49;
        if ((type.Rows == 3 && type.Columns == 4) || (type.Rows == 4 && type.Columns == 3))
            return 48;
    }
    return kNone;
}

// DXGI formats of 32-bit inputs of 1 to 4 components: float, unsigned, signed.
uint32_t inputFormat(D3D_REGISTER_COMPONENT_TYPE type, BYTE mask)
{
    // Counts the set bits of the mask: a float3 input has mask 7, so three components, and takes
    // kFormats[0][2] = 6, the DXGI number of R32G32B32_FLOAT.
    const uint32_t components = (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + ((mask >> 3) & 1);
    static constexpr uint32_t kFormats[3][4] = {{41, 16, 6, 2}, {42, 17, 7, 3}, {43, 18, 8, 4}};
    // Without this the index components - 1 would wrap. Zero is DXGI's unknown format, which
    // reflectShader takes as a refusal.
    if (components == 0)
        return 0;
    switch (type) {
    case D3D_REGISTER_COMPONENT_FLOAT32:
        return kFormats[0][components - 1];
    case D3D_REGISTER_COMPONENT_UINT32:
        return kFormats[1][components - 1];
    case D3D_REGISTER_COMPONENT_SINT32:
        return kFormats[2][components - 1];
    default:
        return 0;
    }
}

// Stores the reason and gives the matching result, so that a refusal is a single return statement.
PResult refuse(std::string& error, std::string message)
{
    error = std::move(message);
    return PE_WRONG_TYPE;
}

// Appends the buffer's values in the order the reflection lists them. On a failure part way, the
// values already read stay in the list.
PResult readConstantBuffer(ID3D11ShaderReflectionConstantBuffer& buffer, PShaderReflection& reflection,
                           std::string& error)
{
    D3D11_SHADER_BUFFER_DESC description;
    if (FAILED(buffer.GetDesc(&description)))
        return PE_UNKNOWN_ERROR;
    reflection.m_constantBufferSize = description.Size;
    for (UINT v = 0; v < description.Variables; ++v) {
        ID3D11ShaderReflectionVariable* variable = buffer.GetVariableByIndex(v);
        D3D11_SHADER_VARIABLE_DESC variableDescription;
        D3D11_SHADER_TYPE_DESC type;
        // The reflection interface answers a bad lookup with an object whose GetDesc fails, so the
        // descriptions are tested as well as the pointers.
        if (!variable || FAILED(variable->GetDesc(&variableDescription)) || !variable->GetType() ||
            FAILED(variable->GetType()->GetDesc(&type)))
            return PE_UNKNOWN_ERROR;
        const uint8_t dataType = dataTypeOf(type);
        if (dataType == 0xFF)
            return refuse(error, std::string("\"") + variableDescription.Name + "\" has a type effects do not take");
        // Array elements of constant buffers start on 16-byte rows: only 16-byte elements pack
        // as the parameter blocks do.
        if (type.Elements > 0 && variableDescription.Size != type.Elements * PGeometry::getRenderDataTypeSize(dataType))
            return refuse(error, std::string("\"") + variableDescription.Name + "\" is an array of padded elements");
        // Arrays get here only when unpadded. A float4[4] takes 64 bytes, which is 4 x 16, and
        // passes; a float[4] takes 52, three full rows and a last float, not 4 x 4, and is
        // refused. The element count is 0 for a single value.
        reflection.m_variables.push_back({variableDescription.Name, variableDescription.StartOffset,
                                          variableDescription.Size, dataType, uint16_t(type.Elements)});
    }
    return PE_OK;
}

} // namespace

PResult compileShader(std::string_view source, const char* name, const char* entryPoint, const char* profile,
                      std::vector<uint8_t>& bytecode)
{
    PComReference<ID3DBlob> messages;
    if (FAILED(compile(source, name, entryPoint, profile, {}, bytecode, messages))) {
        const std::string_view text = messageText(messages);
        // The text is printed by its length, since it is a view that may also be empty.
        PError::report(PChannel::Error, "Compiling shader \"%s\" (%s, %s) failed: %.*s\n", name, entryPoint, profile,
                       int(text.size()), text.data());
        return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult compileShader(std::string_view source, const char* name, const char* entryPoint, const char* profile,
                      std::span<const PShaderDefine> defines, std::vector<uint8_t>& bytecode, std::string& messages,
                      const PShaderIncludeReader& includes)
{
    PComReference<ID3DBlob> text;
    const HRESULT result = compile(source, name, entryPoint, profile, defines, bytecode, text, includes);
    // Copied into the caller's string because the blob goes when this function returns. This
    // happens on success too, so warnings reach the caller.
    messages = messageText(text);
    // The compiler's text ends in a terminator and a line break that a caller's message need not carry.
    while (!messages.empty() && (messages.back() == '\0' || messages.back() == '\n'))
        messages.pop_back();
    return FAILED(result) ? PE_UNKNOWN_ERROR : PE_OK;
}

// Starts from an empty description. A failure can leave it partly filled, so it is usable only
// after PE_OK; `error` is written only for refusals.
PResult reflectShader(std::span<const uint8_t> bytecode, PShaderReflection& reflection, std::string& error)
{
    reflection = {};
    PComReference<ID3D11ShaderReflection> reader;
    D3D11_SHADER_DESC description;
    if (FAILED(D3DReflect(bytecode.data(), bytecode.size(), IID_ID3D11ShaderReflection, reader.outVoid())) ||
        !reader || FAILED(reader->GetDesc(&description)))
        return PE_UNKNOWN_ERROR;
    for (UINT r = 0; r < description.BoundResources; ++r) {
        D3D11_SHADER_INPUT_BIND_DESC bound;
        if (FAILED(reader->GetResourceBindingDesc(r, &bound)))
            return PE_UNKNOWN_ERROR;
        using Kind = PReflectedResource::Kind;
        Kind kind;
        if (bound.Type == D3D_SIT_CBUFFER) {
            if (reflection.m_hasConstantBuffer)
                return refuse(error, std::string("\"") + bound.Name + "\" is a second constant buffer");
            reflection.m_hasConstantBuffer = true;
            reflection.m_constantBufferSlot = bound.BindPoint;
            // The binding gives only name and register; size and values come from the buffer of
            // the same name.
            ID3D11ShaderReflectionConstantBuffer* buffer = reader->GetConstantBufferByName(bound.Name);
            if (!buffer)
                return PE_UNKNOWN_ERROR;
            if (const PResult result = readConstantBuffer(*buffer, reflection, error); result != PE_OK)
                return result;
            // The constant buffer has its own fields and does not join the resource list.
            continue;
        }
        // Textures must match in dimension as well as type, so a texture array, for example, ends
        // in the refusal below.
        if (bound.Type == D3D_SIT_SAMPLER)
            kind = Kind::Sampler;
        else if (bound.Type == D3D_SIT_TEXTURE && bound.Dimension == D3D_SRV_DIMENSION_TEXTURE2D)
            kind = Kind::Texture2D;
        else if (bound.Type == D3D_SIT_TEXTURE && bound.Dimension == D3D_SRV_DIMENSION_TEXTURE3D)
            kind = Kind::Texture3D;
        else if (bound.Type == D3D_SIT_TEXTURE && bound.Dimension == D3D_SRV_DIMENSION_TEXTURECUBE)
            kind = Kind::TextureCube;
        else
            return refuse(error, std::string("\"") + bound.Name + "\" is a kind of resource effects do not take");
        reflection.m_resources.push_back({bound.Name, kind, bound.BindPoint});
    }
    for (UINT i = 0; i < description.InputParameters; ++i) {
        D3D11_SIGNATURE_PARAMETER_DESC input;
        if (FAILED(reader->GetInputParameterDesc(i, &input)))
            return PE_UNKNOWN_ERROR;
        // Values the pipeline makes (vertex and instance numbers) come from no stream.
        if (input.SystemValueType != D3D_NAME_UNDEFINED)
            continue;
        // The mask holds the components the input declares, so the format describes the program's
        // side, not how a stream stores its data.
        const uint32_t format = inputFormat(input.ComponentType, input.Mask);
        if (format == 0)
            return refuse(error,
                          std::string("the input \"") + input.SemanticName + "\" has a type effects do not take");
        reflection.m_inputs.push_back({input.SemanticName, input.SemanticIndex, format});
    }
    return PE_OK;
}

} // namespace Plinth::PRendering
