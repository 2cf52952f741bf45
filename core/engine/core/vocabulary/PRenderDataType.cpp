/*
 * Describes and converts render data elements by numeric code, and holds the static stream types.
 * Codes below 48 index a table of scalar formats, which the size, component and conversion
 * functions share; the few codes above are handled one by one. Conversions look up the format
 * first, then copy bytes with memcpy, so a pointer needs no alignment. The stream types are a
 * separate part: they are built from a name table and stay out of the family's list until
 * registerStaticTypes is called.
 */
#include "engine/core/vocabulary/PRenderDataType.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/maths/PHalfFloat.h"
#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth::PGeometry {

namespace {

enum class ScalarKind : uint8_t { Float, Half, Integer };

struct ScalarFormat {
    ScalarKind kind;
    uint8_t bytes;
    bool isSigned;
    // Normalised kinds divide by this on reading and multiply on writing; 0 for the others.
    float scale;
    // Whether the integer conversions accept the kind.
    bool integerAccess;
};

// One entry per group of four codes, in code order.
constexpr ScalarFormat kScalarFormats[] = {
    {ScalarKind::Float, 4, true, 0.0f, false},        // 0: 32-bit float
    {ScalarKind::Half, 2, true, 0.0f, false},         // 4: half float
    {ScalarKind::Integer, 4, false, 0.0f, false},     // 8: unsigned 32-bit
    {ScalarKind::Integer, 2, false, 0.0f, true},      // 12: unsigned 16-bit
    {ScalarKind::Integer, 1, false, 0.0f, true},      // 16: unsigned 8-bit
    {ScalarKind::Integer, 2, false, 65535.0f, false}, // 20: unsigned normalised 16-bit
    {ScalarKind::Integer, 1, false, 255.0f, false},   // 24: unsigned normalised 8-bit
    {ScalarKind::Integer, 4, true, 0.0f, true},       // 28: signed 32-bit
    {ScalarKind::Integer, 2, true, 0.0f, true},       // 32: signed 16-bit
    {ScalarKind::Integer, 1, true, 0.0f, true},       // 36: signed 8-bit
    {ScalarKind::Integer, 2, true, 32767.0f, false},  // 40: signed normalised 16-bit
    {ScalarKind::Integer, 1, true, 127.0f, false},    // 44: signed normalised 8-bit
};

// Twelve formats with four codes each give 48, so a format added to the table would run into the
// block codes that start there.
constexpr uint32_t kGroupedCodes = 4 * (sizeof kScalarFormats / sizeof kScalarFormats[0]);
constexpr uint32_t kFloat3x4 = 48;
constexpr uint32_t kFloat4x4 = 49;
constexpr uint32_t kOpaque32 = 50;
constexpr uint32_t kOpaqueComponentType = 51;

// The format of a one-component code, null for any other code.
const ScalarFormat* componentFormat(uint32_t componentType)
{
    // The low two bits hold the component count less one: 12 passes and picks entry 3, while 13, a
    // two-component code, gives null.
    if (componentType >= kGroupedCodes || (componentType & 3))
        return nullptr;
    return &kScalarFormats[componentType / 4];
}

// The stored integer, zero- or sign-extended.
int64_t loadInteger(const ScalarFormat& format, const void* source)
{
    // Starts at zero so the bytes not copied stay clear; the copied ones land in the low end on a
    // little-endian processor.
    uint32_t raw = 0;
    memcpy(&raw, source, format.bytes);
    if (!format.isSigned)
        return raw;
    // Moves the value's sign bit up to bit 31 and back down. For a one-byte 0xFF the shift is 24,
    // giving 0xFF000000 and then -1.
    const uint32_t shift = 32 - 8 * format.bytes;
    return int32_t(raw << shift) >> shift;
}

// Keeps the low bytes of the value.
void storeInteger(const ScalarFormat& format, int64_t value, void* destination)
{
    // An 8-bit store of 300 leaves 44, and -1 becomes 0xFF.
    const uint32_t low = uint32_t(uint64_t(value));
    memcpy(destination, &low, format.bytes);
}

// Truncation toward zero; a NaN or a value beyond the 64-bit range gives the processor's
// "integer indefinite" answer instead of undefined behaviour.
int64_t truncateToInt64(float value)
{
    // The comparison is negated so that a NaN, which fails every ordered comparison, is caught
    // too. The low 32 bits of INT64_MIN are zero, so storeInteger then writes 0.
    if (!(std::fabs(value) < 9.2233720368547758e18f))
        return INT64_MIN;
    return int64_t(value);
}

} // namespace

uint32_t getRenderDataTypeSize(uint32_t code)
{
    // Code 14 is entry 3, two bytes, with three components: 6 bytes.
    if (code < kGroupedCodes)
        return kScalarFormats[code / 4].bytes * ((code & 3) + 1);
    switch (code) {
    case kFloat3x4:
        return 48;
    case kFloat4x4:
        return 64;
    case kOpaque32:
        return 4;
    default:
        return 0;
    }
}

uint32_t getRenderDataTypeComponentCount(uint32_t code)
{
    if (code < kGroupedCodes)
        return (code & 3) + 1;
    switch (code) {
    case kFloat3x4:
        return 12;
    case kFloat4x4:
        return 16;
    default:
        // Unknown codes also answer 1 here, though their size is 0, so the count alone does not
        // tell whether a code is valid.
        return 1;
    }
}

uint32_t getRenderDataTypeComponentType(uint32_t code)
{
    if (code < kGroupedCodes)
        return code & ~3u;
    // The answer 0 is also the code of a 32-bit float, which suits the two matrix blocks but is
    // returned for unknown codes as well. The opaque element's answer, 51, is refused by the
    // conversions below.
    return code == kOpaque32 ? kOpaqueComponentType : 0;
}

PResult readRenderDataComponentAsFloat(uint32_t componentType, const void* source, float& out)
{
    const ScalarFormat* format = componentFormat(componentType);
    if (!format)
        return PE_WRONG_TYPE;
    switch (format->kind) {
    case ScalarKind::Float:
        memcpy(&out, source, sizeof out);
        break;
    case ScalarKind::Half: {
        uint16_t half;
        memcpy(&half, source, sizeof half);
        out = halfToFloat(half);
        break;
    }
    case ScalarKind::Integer: {
        const float value = float(loadInteger(*format, source));
        // An unsigned normalised byte of 255 reads as 1.0; a signed one of -128 reads slightly
        // below -1, as no clamping follows.
        out = format->scale != 0.0f ? value / format->scale : value;
        break;
    }
    }
    return PE_OK;
}

PResult writeRenderDataComponentFromFloat(uint32_t componentType, float value, void* destination)
{
    const ScalarFormat* format = componentFormat(componentType);
    if (!format)
        return PE_WRONG_TYPE;
    switch (format->kind) {
    case ScalarKind::Float:
        memcpy(destination, &value, sizeof value);
        break;
    case ScalarKind::Half: {
        const uint16_t half = floatToHalf(value);
        memcpy(destination, &half, sizeof half);
        break;
    }
    case ScalarKind::Integer:
        // Scaled values are truncated, not rounded: 0.5 in an unsigned normalised byte is 127.5
        // and stores 127, and 1.5 is 382.5 and wraps to 126.
        storeInteger(*format, truncateToInt64(format->scale != 0.0f ? value * format->scale : value), destination);
        break;
    }
    return PE_OK;
}

PResult readRenderDataComponentAsInt(uint32_t componentType, const void* source, int32_t& out)
{
    const ScalarFormat* format = componentFormat(componentType);
    if (!format || !format->integerAccess)
        return PE_WRONG_TYPE;
    out = int32_t(loadInteger(*format, source));
    return PE_OK;
}

PResult writeRenderDataComponentFromInt(uint32_t componentType, int32_t value, void* destination)
{
    const ScalarFormat* format = componentFormat(componentType);
    if (!format || !format->integerAccess)
        return PE_WRONG_TYPE;
    // 70000 written to a 16-bit code stores 4464 and still answers PE_OK.
    storeInteger(*format, value, destination);
    return PE_OK;
}

namespace {

struct RenderDataTypeEntry {
    const char* name;
    uint8_t perInstance;
};

constexpr RenderDataTypeEntry RenderDataTypes[] = {
    {"Binormal", 0},
    {"BoundaryTriangleVertexIndex", 0},
    {"Color", 0},
    {"EdgeFaceIndex", 0},
    {"EdgeVertexIndex", 0},
    {"LightMapST", 0},
    {"NULL", 0},
    {"Normal", 0},
    {"ST", 0},
    {"ScreenVertex", 0},
    {"SkinIndices", 0},
    {"SkinWeights", 0},
    {"SkinnableBinormal", 0},
    {"SkinnableNormal", 0},
    {"SkinnableTangent", 0},
    {"SkinnableVertex", 0},
    {"Tangent", 0},
    {"TriangleEdgeIndex", 0},
    {"TriangleVertexIndex", 0},
    {"Vertex", 0},
    {"VertexIndex", 0},
    {"VertexIndexWithRestart", 0},
    {"WorldNormal", 0},
    {"WorldVertex", 0},
    {"InstanceTransform0", 1},
    {"InstanceTransform1", 1},
    {"InstanceTransform2", 1},
    {"InstanceUserData0", 1},
    {"InstanceUserData1", 1},
};

PStaticValues<PRenderDataType, std::size(RenderDataTypes)> s_renderDataTypes(
    RenderDataTypes, [](const RenderDataTypeEntry& entry) { return PRenderDataType(entry.name, entry.perInstance); });

} // namespace

PResult PRenderDataType::registerStaticTypes() { return s_renderDataTypes.registerAll(); }

void PRenderDataType::unregisterStaticTypes() { s_renderDataTypes.unregisterAll(); }

std::span<PRenderDataType> PRenderDataType::getStaticTypes() { return {s_renderDataTypes.begin(), s_renderDataTypes.end()}; }

PRenderDataType* PRenderDataType::findStaticType(const char* name)
{
    if (!name)
        return nullptr;
    // Compares against the constant table, not the values' own names, which may not be constructed
    // yet; the shared order makes the index fit both.
    for (size_t index = 0; index < std::size(RenderDataTypes); ++index) {
        if (strcmp(RenderDataTypes[index].name, name) == 0)
            return &s_renderDataTypes[index];
    }
    return nullptr;
}

} // namespace Plinth::PGeometry

namespace Plinth {

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PGeometry::PRenderDataType>()
{
    static PNamedSemanticDescriptorForType<PGeometry::PRenderDataType> descriptor("PRenderDataType");
    return descriptor;
}

} // namespace Plinth
