// The per-draw parameter blocks: the material's values, the instance's transforms and skinning
// palette, and the pass's light, shadow and object values, each built in the renderer's current
// data part so that the queued draw reads a copy of its own.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PRenderContext.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/rendering/renderer/PVertexStreamResolution_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PDefaultTextureSet.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;
using S = PShaderParameterSemantic;

namespace {

// The data type of a 3x4 matrix: x, y, z of the four columns.
constexpr uint8_t kMatrix3x4 = 48;
// Only the bone palette tests for this value. writeMatrix treats every type other than kMatrix3x4
// as a full 4x4 matrix.
constexpr uint8_t kMatrix4x4 = 49;
// Shrinks the inner cone angle and widens the outer one, and is also the smallest falloff span
// attenuationOf divides by.
constexpr float kConeAngleMargin = 0.000001f;
// An outer range of exactly this value marks a light without falloff. The test is an equality, so
// a merely large range still counts as a falloff range.
constexpr float kNoFalloffRange = std::numeric_limits<float>::max();

// What the per-draw block of a dynamic mesh's draw takes beyond its values for the laid-out blocks.
uint32_t dynamicBlockBytes(const PDynamicMeshInstance* instance, const PDrawContext& draw)
{
    // A draw without a dynamic mesh adds nothing, so its per-draw block is just as large as the
    // shader's parameter buffer.
    if (!instance || !instance->m_dynamicMesh || !draw.m_shader)
        return 0;
    return getDynamicBlockExtraBytes(*instance->m_dynamicMesh, draw.m_segmentIndex, draw.m_shader->m_parameterBufferSize);
}

// The value of one slot: up to a 4x4 matrix or a capture record.
struct SlotValue {
    // 64 bytes are the 16 floats of a 4x4 matrix. Arrays and palettes don't fit here and are
    // written straight into their slot instead.
    alignas(16) unsigned char m_bytes[64] = {};
    // Zero means that no value was set: writeValue then leaves the slot alone, which is how a case
    // can skip its slot or write it by itself.
    uint32_t m_size = 0;

    void setVector(const Vector4& v) { setFloats(v.m_elements, 4); }
    void setSplat(float value) { setVector(Vector4(value, value, value, value)); }
    // The count is in floats and must be at most 16, as the copy isn't checked against the size of
    // m_bytes.
    void setFloats(const float* values, uint32_t count)
    {
        m_size = count * 4;
        memcpy(m_bytes, values, m_size);
    }
    void setMatrix(const Matrix4& m) { setFloats(m.m_elements, 16); }
    // Copies the record bit for bit, pointers included, so the resources it names are shared and
    // not copied. A record too large for m_bytes fails to compile.
    template <class Record>
    void setRecord(const Record& record)
    {
        static_assert(sizeof record <= sizeof m_bytes);
        m_size = sizeof record;
        memcpy(m_bytes, &record, sizeof record);
    }
};

// x, y, z of each column, or all 16 floats, as the slot's data type asks; the bytes written.
uint32_t writeMatrix(void* destination, const Matrix4& m, uint8_t dataType)
{
    // The matrix is stored column after column. For a 3x4 slot the w of each column is dropped:
    // floats 0-2, 4-6, 8-10 and 12-14 become floats 0-11, 48 bytes instead of 64. The caller must
    // make sure that the destination has the room.
    auto* out = static_cast<float*>(destination);
    if (dataType != kMatrix3x4) {
        memcpy(out, m.m_elements, sizeof m.m_elements);
        return sizeof m.m_elements;
    }
    for (int column = 0; column < 4; ++column)
        memcpy(out + 3 * column, m.m_elements + 4 * column, 3 * sizeof(float));
    return 12 * sizeof(float);
}

// Packs by the slot's data type, where SlotValue::setMatrix stores all 16 floats whatever the
// type.
void setMatrixValue(SlotValue& value, const Matrix4& m, uint8_t dataType) { value.m_size = writeMatrix(value.m_bytes, m, dataType); }

// The slot of the definition inside the block, with its size; null when the slot is not valid.
uint8_t* slotOf(PParameterBufferBase& block, const PShaderParameterDefinition& definition, uint32_t& size)
{
    // The size is set even when the returned slot is null, so callers test the pointer and not the
    // size.
    size = definition.m_bufferLoc.getSlotSize();
    return static_cast<uint8_t*>(block.getShaderParameterData(definition));
}

void writeValue(PParameterBufferBase& block, const PShaderParameterDefinition& definition, const SlotValue& value)
{
    if (value.m_size)
        block.setShaderParameterBytes(definition, value.m_bytes, value.m_size);
}

// Takes `bytes` from the current data part with the first word set to `sizeWord`.
PParameterBufferBase* reserveBlock(PRendererBase& renderer, uint32_t bytes, uint32_t sizeWord)
{
    // The reserved memory isn't cleared here, so a slot that no later step writes keeps whatever
    // bytes the data part held. The size word may be smaller than the reservation: a pass block
    // also takes extra bytes that its size word doesn't count.
    auto* block = static_cast<PParameterBufferBase*>(renderer.reserveData(bytes));
    if (block)
        block->m_parameterBufferSize = sizeWord;
    return block;
}

// Divides x, y and z by their length, computed in double precision.
Vector4 normalizeDirection(const Vector4& v)
{
    // The incoming w takes no part in the length and the result's w is 0, so (3, 0, 4, 1) gives
    // (0.6, 0, 0.8, 0).
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    return Vector4(float(v[0] / length), float(v[1] / length), float(v[2] / length), 0.0f);
}

Vector4 transformPoint(const Matrix4& m, const Vector4& p)
{
    // Forces w to 1, so that the matrix's translation applies whatever w the caller's vector
    // carried.
    return m * Vector4(p[0], p[1], p[2], 1.0f);
}

Vector4 transformDirection(const Matrix4& m, const Vector4& d)
{
    // Forces w to 0, which keeps the translation out. Scale in the matrix still changes the
    // length, so the callers pass the result on to normalizeDirection.
    return m * Vector4(d[0], d[1], d[2], 0.0f);
}

// ---- Pass block ----------------------------------------------------------------------------------

// The four vectors of codes 207 to 210, component j from light j of the set.
struct CombinedCoefficients {
    // A component whose light is missing keeps these values: 0 in vectors 0 and 2, 1 in vectors 1
    // and 3. The vectors are indexed by the distance of a code from the first combined code, so
    // their order has to follow the codes.
    Vector4 m_vectors[4] = {Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(1.0f, 1.0f, 1.0f, 1.0f),
                            Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(1.0f, 1.0f, 1.0f, 1.0f)};

    explicit CombinedCoefficients(const PMeshSegmentContext& lights)
    {
        // The count is limited to the slots of the set, so a larger count can't lead the loop past
        // the end of m_lights.
        const uint32_t count = std::min(lights.m_lightCount, PMeshSegmentContext::kLightSlotCount);
        for (uint32_t j = 0; j < count; ++j) {
            // A gap inside the count is skipped without moving the later lights up: light 2 still
            // fills component 2 when slot 1 is empty.
            if (!lights.m_lights[j])
                continue;
            // One call gives all four coefficients of the light, which are then spread over
            // component j of the four vectors.
            const PCombinedLightCoefficients c = lights.m_lights[j]->computeCombinedLightCoefficients();
            m_vectors[0][j] = c.m_attenuation1;
            m_vectors[1][j] = c.m_attenuation0;
            m_vectors[2][j] = c.m_spot1;
            m_vectors[3][j] = c.m_spot0;
        }
    }
};

Vector4 attenuationOf(const PLight& light)
{
    // The third component is 0 here, so distance * z + w stays at -100000 for every distance, far
    // below the 0 at which falloff begins in the normal case.
    if (light.m_outerRange == kNoFalloffRange)
        return Vector4(99999.0f, 100000.0f, 0.0f, -100000.0f);
    // The last two components are a scale and an offset over the distance. With ranges 10 and 30
    // the span is 20 and the result (10, 30, 0.05, -0.5): distance * 0.05 - 0.5 is 0 at 10 and 1
    // at 30.
    float span = light.m_outerRange - light.m_innerRange;
    // Equal or swapped ranges would divide by zero or turn the ramp around. The negated test
    // catches a NaN span as well. Only the scale and offset use the corrected span; the outer
    // range is passed on unchanged.
    if (!(span > kConeAngleMargin))
        span = kConeAngleMargin;
    return Vector4(light.m_innerRange, light.m_outerRange, 1.0f / span, -light.m_innerRange / span);
}

Vector4 spotAnglesOf(const PLight& light)
{
    // Returns the inner and outer angle, then their cosines. An inner angle of 0 and an outer
    // angle of 1.0472 give about (0, 1.0472, 1, 0.5).
    const float inner = light.m_innerConeAngle;
    const float innerCosine = std::cos(inner);
    const float outerCosine = std::cos(light.m_outerConeAngle);
    float widening = light.m_outerConeAngle - inner;
    float narrowing = innerCosine - outerCosine;
    // Both differences are held to at least 0.001, and the outer values are rebuilt from them. Two
    // equal angles of 0.5 thus give 0.5 and 0.501, and the two cosines differ by 0.001 too. The
    // cosines need a limit of their own, because near angle 0 the cosine hardly changes while the
    // angle does.
    if (!(widening > 0.001f))
        widening = 0.001f;
    if (!(narrowing > 0.001f))
        narrowing = 0.001f;
    return Vector4(inner, inner + widening, innerCosine, innerCosine - narrowing);
}

// The shadow map of split n for code 217 + n; a null texture when the caster has none there.
PShaderParameterCaptureBufferTexture2D shadowMapRecord(const PShadowCaster& caster, uint32_t n)
{
    PShaderParameterCaptureBufferTexture2D record;
    // Set before the early returns, so a record without a texture still carries the caster's
    // sampler state. It points into the caster and isn't a copy.
    record.m_samplerState = const_cast<PSamplerState*>(&caster.m_samplerState);
    if (n >= caster.m_splits.getCount())
        return record;
    const PRenderTarget* target = caster.m_splits[n].m_depthRenderTarget;
    if (!target) {
        // One flag serves all casters and splits, so the message appears once per run and not for
        // each draw.
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            PError::report(PChannel::Warning, "Error: shadow caster has no shadow map for this split.\n");
        }
        return record;
    }
    // The cast below is right for a 2D target only; with a target of another kind the record keeps
    // its texture unset.
    if (target->getKind() == PTextureKind::Texture2D) {
        record.m_texture = static_cast<PTexture2D*>(target->getTexture());
        record.m_textureBufferIndex = record.m_texture ? record.m_texture->m_bufferIndex : 0;
    }
    return record;
}

// Codes 211 to 215 write these many matrices one after the other from the slot's start.
void writeMatrixArray(PParameterBufferBase& block, const PShaderParameterDefinition& definition,
                      const PShadowCaster* caster)
{
    uint32_t size = 0;
    uint8_t* slot = slotOf(block, definition, size);
    if (!slot)
        return;
    // The matrices lie tightly packed, 48 or 64 bytes apart. They are written in place because an
    // array is larger than a SlotValue.
    const uint32_t matrixBytes = definition.m_dataType == kMatrix3x4 ? 48 : 64;
    // The count is held to the declared elements, to what the slot has room for and, with a
    // caster, to its splits. A 192-byte slot of 3x4 matrices has room for 4; a caster with 3
    // splits fills 3 and leaves the fourth untouched, while without a caster all 4 become
    // identity.
    uint32_t count = std::min<uint32_t>(definition.m_arrayElementCount, size / matrixBytes);
    if (caster)
        count = std::min(count, caster->m_splits.getCount());
    for (uint32_t i = 0; i < count; ++i)
        writeMatrix(slot + i * matrixBytes, caster ? caster->m_splits[i].m_shadowTransform : Matrix4::identity(),
                    definition.m_dataType);
}

// The vertex block bound to the render data type named so, as a data-block record.
PShaderParameterCaptureBufferDataBlock objectBufferRecord(const PGeometry::PMeshSegment* segment, const char* typeName)
{
    PShaderParameterCaptureBufferDataBlock record;
    if (segment) {
        const PGeometry::PDataBlockD3D11* block = nullptr;
        segment->findVertexStream(PGeometry::PRenderDataType::findStaticType(typeName), &block);
        // The record's pointer is to a non-const base block, hence the step to the base class and
        // the const_cast; the block itself isn't changed here.
        record.m_dataBlock = const_cast<PGeometry::PDataBlock*>(static_cast<const PGeometry::PDataBlock*>(block));
    }
    return record;
}

// Indexed by the distance of a code from ObjectVertexPositionBuffer, so the order of the names
// must stay that of the codes.
constexpr const char* kObjectBufferTypes[4] = {"Vertex", "Normal", "Color", "ST"};

} // namespace

// Walks the shader's pass definitions and gives each slot the value its code asks for, taken from
// the draw, from the light the slot names or from that light's shadow caster. Returns null when
// the data part can't give the bytes. The draw must have a shader, since it is dereferenced
// without a test.
PParameterBufferBase* PRendererBase::buildPassParameterBuffer(const PDrawContext& draw, const PMeshSegmentContext& lights,
                                                              uint32_t extraBytes)
{
    const PShader& shader = *draw.m_shader;
    // The extra bytes are reserved together with the block but left out of its size word, which
    // states the shader's parameter bytes alone.
    PParameterBufferBase* block = reserveBlock(*this, extraBytes + shader.m_parameterBufferSize, shader.m_parameterBufferSize);
    if (!block)
        return nullptr;

    // Made when the first combined code asks for it.
    std::optional<CombinedCoefficients> combined;

    const PArray<PShaderParameterDefinition>& definitions = shader.m_parameterDefinitionsForPasses;
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = definitions[i];
        // Read for every definition, though only the light and shadow codes take their value from
        // it.
        const uint32_t lightIndex = definition.m_bufferLoc.getLightIndex();
        // Slots past the count may still name lights of an earlier draw, long gone.
        const uint32_t lightCount = std::min(lights.m_lightCount, PMeshSegmentContext::kLightSlotCount);
        // An index past the count and an empty slot both end up as a null light, which the
        // branches below treat alike.
        const PLight* light = lightIndex < lightCount ? lights.m_lights[lightIndex] : nullptr;
        // A light's shadow values need its caster; without one they take the values of no light.
        const PShadowCaster* caster = light ? light->m_shadowCaster : nullptr;
        const uint8_t code = definition.m_parameterType;
        SlotValue value;

        // The order of the branches matters. Codes that have a meaningful value without a light
        // are handled first, because the branch for a missing light further down fills every code
        // that reaches it with zeros.
        if (code >= S::combinedlightattenuationcoeff0 && code <= S::combinedlightspotcoeff1) {
            // Computed at most once per block and shared by all four codes. It covers the whole
            // light set, so the light index of the definition plays no part.
            if (!combined)
                combined.emplace(lights);
            value.setVector(combined->m_vectors[code - S::combinedlightattenuationcoeff0]);
        } else if (code >= S::ObjectVertexPositionBuffer && code <= S::ObjectVertexTexCoord0Buffer) {
            PShaderParameterCaptureBufferDataBlock record =
                objectBufferRecord(draw.m_segment, kObjectBufferTypes[code - S::ObjectVertexPositionBuffer]);
            // The record is written with or without a data block; the missing block is reported
            // only when the definition names no light.
            if (!record.m_dataBlock && !light)
                PError::report(PChannel::Warning, "Could not find data block on mesh instance for shader parameter '%s'.\n",
                               definition.m_name.getText());
            value.setRecord(record);
        } else if (code == S::ObjectIndexBuffer) {
            // The record points at the index data inside the segment itself, so it refers to the
            // segment's own member and not to a copy.
            PShaderParameterCaptureBufferIndexDataBlock record;
            if (draw.m_segment)
                record.m_indexDataBlock = const_cast<PGeometry::PIndexDataBlock*>(
                    static_cast<const PGeometry::PIndexDataBlock*>(&draw.m_segment->m_indexData));
            else if (!light)
                PError::report(PChannel::Warning,
                               "Could not find index data block on mesh instance for shader parameter '%s'.\n",
                               definition.m_name.getText());
            value.setRecord(record);
        } else if (code == S::lodBlendValue) {
            value.setSplat(draw.m_lodBlendValue);
        } else if (code >= S::shadowTransformSplit0 && code <= S::shadowTransformSplit3) {
            const uint32_t split = code - S::shadowTransformSplit0;
            if (!caster) {
                value.setMatrix(Matrix4::identity());
            } else if (split < caster->m_splits.getCount()) {
                // Here the matrix is packed by the slot's data type, so a 3x4 slot receives 12
                // floats.
                setMatrixValue(value, caster->m_splits[split].m_shadowTransform, definition.m_dataType);
            } else {
                // Reached when the shader asks for a split the caster doesn't have, such as split
                // 3 of a caster with 3 splits. The matrices of the splits are not read in that
                // case.
                PError::report(PChannel::Warning,
                               "Shadow split transform %d requested by shader; shadow caster only has %d splits.\n",
                               int(split), int(caster->m_splits.getCount()));
                value.setMatrix(Matrix4::identity());
            }
        } else if (code == S::shadowTransformArray) {
            // The function fills the slot itself, so there is no SlotValue left to write.
            writeMatrixArray(*block, definition, caster);
            continue;
        } else if (code >= S::shadowMapSplit0 && code <= S::shadowMapSplit3) {
            if (caster) {
                value.setRecord(shadowMapRecord(*caster, code - S::shadowMapSplit0));
            } else {
                // The sampler word stays as the ring left it.
                uint32_t size = 0;
                // Changed in place and not through a SlotValue, because setRecord would replace
                // every word of the slot. The size test comes first since all three fields must
                // lie inside it.
                uint8_t* slot = slotOf(*block, definition, size);
                if (slot && size >= sizeof(PShaderParameterCaptureBufferTexture2D)) {
                    auto* record = reinterpret_cast<PShaderParameterCaptureBufferTexture2D*>(slot);
                    // The record carries the plain texture code and not the shadow map code of its
                    // definition.
                    record->m_parameterType = S::texture;
                    record->m_textureBufferIndex = 0;
                    record->m_texture = nullptr;
                }
                continue;
            }
        } else if (code == S::shadowSplitDistances && caster) {
            // Splits the caster lacks get a far distance: far planes of 10 and 40 give (10, 40,
            // 100000, 100000). Without a caster this branch isn't taken, and the code ends up with
            // zeros below, with or without a light.
            float distances[4];
            for (uint32_t n = 0; n < 4; ++n)
                distances[n] = n < caster->m_splits.getCount() ? caster->m_splits[n].m_farPlane : 100000.0f;
            value.setFloats(distances, 4);
        } else if (!light) {
            value.setSplat(0.0f);
        } else {
            // A light without a matrix counts as standing at the origin, with its axis along z.
            const Matrix4 lightMatrix =
                light->m_localToWorldMatrix ? light->m_localToWorldMatrix->getMatrix4() : Matrix4::identity();
            // Column 2 is the light's z axis, used as its direction, and column 3 is its
            // translation. The position and direction codes below are these two taken to object,
            // world or view space.
            const Vector4 axis = lightMatrix.getCol(2);
            const Vector4 position = lightMatrix.getCol(3);
            switch (code) {
            case S::lightColor: value.setVector(light->m_color); break;
            case S::lightIntensity: value.setSplat(light->m_intensity); break;
            // The intensity scales all four components of the color, w included.
            case S::lightColorIntensity: value.setVector(light->m_color * light->m_intensity); break;
            case S::lightAttenuation: value.setVector(attenuationOf(*light)); break;
            // Together with the outer angle's margin this keeps equal angles apart: 0.5 and 0.5
            // are written as 0.499999 and 0.500001. The cosine codes below use the same shifted
            // angles.
            case S::lightInnerConeAngle: value.setSplat(light->m_innerConeAngle - kConeAngleMargin); break;
            case S::lightOuterConeAngle: value.setSplat(light->m_outerConeAngle + kConeAngleMargin); break;
            case S::lightCosInnerConeAngle: value.setSplat(std::cos(light->m_innerConeAngle - kConeAngleMargin)); break;
            case S::lightCosOuterConeAngle: value.setSplat(std::cos(light->m_outerConeAngle + kConeAngleMargin)); break;
            // Applies its own minimum difference of 0.001 and not the small margin of the single
            // angle codes.
            case S::lightSpotAngles: value.setVector(spotAnglesOf(*light)); break;
            case S::lightDirectionOS:
                // Normalized after the transform, because scale in the object's matrix would
                // otherwise change the length of the direction.
                value.setVector(normalizeDirection(transformDirection(draw.getWorldToObject(), axis)));
                break;
            case S::lightPositionOS: value.setVector(transformPoint(draw.getWorldToObject(), position)); break;
            case S::lightDirectionWS: value.setVector(normalizeDirection(axis)); break;
            case S::lightPositionWS: value.setVector(Vector4(position[0], position[1], position[2], 1.0f)); break;
            case S::lightDirectionCS:
                value.setVector(normalizeDirection(transformDirection(m_viewMatrix, axis)));
                break;
            case S::lightPositionCS: value.setVector(transformPoint(m_viewMatrix, position)); break;
            default:
                // Codes no light value stands for read zeros.
                value.setSplat(0.0f);
                break;
            }
        }
        writeValue(*block, definition, value);
    }
    return block;
}

// ---- Instance block ------------------------------------------------------------------------------

namespace {

// Composes the segment's palette straight into the slot, followed by an all-ones end marker when
// it leaves room.
void writeSkinningPalette(uint8_t* slot, uint32_t size, uint8_t dataType, const PDrawContext& draw)
{
    // Entry i belongs to the segment's bone i. Its remap names one joint matrix of the draw and
    // one skeleton matrix of the mesh, so the palette holds only the bones this segment uses. The
    // draw's joint matrices must cover every hierarchy index the remaps name.
    const uint32_t matrixBytes = dataType == kMatrix3x4 ? 48 : 64;
    const uint32_t capacity = size / matrixBytes;
    const PGeometry::PMesh& mesh = *draw.m_meshInstance->m_mesh;
    const auto& remaps = draw.m_segment->m_skinBones;
    // Bones beyond the slot's capacity are dropped, which keeps the writes inside the slot.
    const uint32_t count = std::min(remaps.getCount(), capacity);
    for (uint32_t i = 0; i < count; ++i) {
        const PGeometry::PSkinBoneRemap& remap = remaps[i];
        // With column vectors the right factor acts first: a vertex goes through the skeleton
        // matrix and then through the joint's matrix.
        const Matrix4 skinning =
            draw.m_jointMatrices[remap.m_hierarchyMatrixIndex] * mesh.m_skeletonMatrices[remap.m_skeletonMatrixIndex].toMatrix4();
        writeMatrix(slot + i * matrixBytes, skinning, dataType);
    }
    // Four bytes cover just the first float of the next entry. A 480-byte slot of 3x4 matrices
    // holds 10; with 7 bones the marker sits at byte 336. Those bits are a NaN when read as a
    // float, so no ordinary matrix value looks like them.
    if (count < capacity)
        memset(slot + count * matrixBytes, 0xFF, 4);
}

PShaderParameterCaptureBufferStructuredBuffer boneBufferRecord(PStructuredBuffer* buffer)
{
    // A segment without a bone buffer gives a record with a null pointer and index 0.
    PShaderParameterCaptureBufferStructuredBuffer record;
    record.m_structuredBuffer = buffer;
    record.m_textureBufferIndex = buffer ? buffer->m_bufferIndex : 0;
    return record;
}

} // namespace

// Fills the block the effect variant lays out for values that come from the instance and the
// camera. Matrices are combined for column vectors, so the rightmost one applies first. The draw
// must have an effect variant and a mesh instance, as both are dereferenced without a test.
PParameterBufferBase* PRendererBase::buildInstanceParameterBuffer(const PDrawContext& draw)
{
    // Tested before anything is reserved, so a call without a camera takes no space from the data
    // part.
    if (!m_camera)
        return nullptr;
    const PEffectVariant& variant = *draw.m_effectVariant;
    PParameterBufferBase* block =
        reserveBlock(*this, variant.m_untweakableParameterBufferSize, variant.m_untweakableParameterBufferSize);
    if (!block)
        return nullptr;

    const Matrix4 world = draw.m_worldMatrix ? *draw.m_worldMatrix : Matrix4::identity();
    const Matrix4 viewProjection = m_camera->m_viewProjectionMatrix;
    const PMeshInstance& instance = *draw.m_meshInstance;

    const PArray<PShaderParameterDefinition>& definitions = variant.m_untweakableShaderParameterDefinitions;
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = definitions[i];
        SlotValue value;
        switch (definition.m_parameterType) {
        // The camera's axis keeps the length the object's matrix gives it; unlike the light
        // directions of the pass block, it isn't normalized.
        case S::eyeDirectionOS: value.setVector(draw.getWorldToObject() * m_cameraMatrix.getCol(2)); break;
        case S::eyePositionOS: value.setVector(draw.getWorldToObject() * m_cameraMatrix.getCol(3)); break;
        case S::model:
            if (draw.m_worldMatrix)
                value.setMatrix(world);
            break;
        case S::modelview: value.setMatrix(m_viewMatrix * world); break;
        case S::modelviewproj: value.setMatrix(viewProjection * world); break;
        case S::modeli: value.setMatrix(draw.getWorldToObject()); break;
        // The inverse of view * world is the inverse world matrix times the inverse view matrix.
        // The camera matrix serves as the latter, so no matrix has to be inverted here.
        case S::modelviewi: value.setMatrix(draw.getWorldToObject() * m_cameraMatrix); break;
        // The projection is part of this product, so no ready-made inverse is at hand and the full
        // matrix is inverted for each slot that asks.
        case S::modelviewproji: value.setMatrix(inverse(viewProjection * world)); break;
        // The transposed inverse is the matrix that keeps normals perpendicular to their surface
        // under uneven scale.
        case S::modelit: value.setMatrix(transpose(draw.getWorldToObject())); break;
        case S::modelviewit: value.setMatrix(transpose(draw.getWorldToObject() * m_cameraMatrix)); break;
        case S::modelt: value.setMatrix(transpose(world)); break;
        case S::modelviewt: value.setMatrix(transpose(m_viewMatrix * world)); break;
        case S::boneCount: {
            // Counts the skeleton matrices of the whole mesh, not the entries of the segment's
            // palette. Just one float is written, even into a larger slot.
            const float count = float(instance.m_mesh->m_skeletonMatrices.getCount());
            value.setFloats(&count, 1);
            break;
        }
        case S::boneTransforms: {
            // The palette goes straight into the slot. The value stays empty, so the writeValue
            // call after the switch does nothing for this code.
            uint32_t size = 0;
            uint8_t* slot = slotOf(*block, definition, size);
            if (!slot || !draw.m_segment)
                break;
            if (definition.m_dataType == kMatrix3x4 || definition.m_dataType == kMatrix4x4) {
                writeSkinningPalette(slot, size, definition.m_dataType, draw);
            } else {
                // Reported once per run, whichever effect or data type comes first. The slot is
                // left unwritten.
                static bool s_reported = false;
                if (!s_reported) {
                    s_reported = true;
                    PError::report(PChannel::Warning, "Could not process skeleton matrices of unknown PTypeID:%d\n",
                                   int(definition.m_dataType));
                }
            }
            break;
        }
        case S::BoneTransformConstantBuffer: value.setRecord(boneBufferRecord(instance.getBoneBuffer(draw.m_segmentIndex))); break;
        case S::PrevBoneTransformConstantBuffer:
            value.setRecord(boneBufferRecord(instance.getPreviousBoneBuffer(draw.m_segmentIndex)));
            break;
        default:
            // 138, 141 and codes of other blocks leave their slots alone.
            break;
        }
        writeValue(*block, definition, value);
    }
    return block;
}

// ---- Material block ------------------------------------------------------------------------------

namespace {

// The buffer-index word of a buffer record: the structured buffer's, else the data block's.
uint32_t bufferRecordIndex(const PStructuredBuffer* buffer, const PGeometry::PDataBlock* block)
{
    // The structured buffer wins when a record names both. With neither, the index is 0.
    if (buffer)
        return buffer->m_bufferIndex;
    return block ? block->m_currentBuffer : 0;
}

// Writes the default record a resource parameter the material never set draws with.
void writeDefaultRecord(PParameterBufferBase& block, const PShaderParameterDefinition& definition)
{
    PDefaultTextureSet& defaults = getDefaultTextureSet();
    // Chosen by the definition's code, because the record in the slot has no usable code when this
    // is called. The shadow map and depth codes share the default 2D texture with plain textures,
    // and codes not listed write nothing.
    switch (definition.m_parameterType) {
    case S::ditherNoiseTexture:
    case S::lowResDepthTexture:
    case S::colorResolveTexture:
    case S::texture:
    case S::shadowMapSplit0:
    case S::shadowMapSplit1:
    case S::shadowMapSplit2:
    case S::shadowMapSplit3: {
        PShaderParameterCaptureBufferTexture2D record;
        record.m_texture = &defaults.m_texture2D;
        block.setTexture2DParameter(definition, &record);
        break;
    }
    case S::texture3d: {
        PShaderParameterCaptureBufferTexture3D record;
        record.m_texture = &defaults.m_texture3D;
        block.setTexture3DParameter(definition, &record);
        break;
    }
    case S::textureCube: {
        PShaderParameterCaptureBufferTextureCubeMap record;
        record.m_texture = &defaults.m_textureCubeMap;
        block.setTextureCubeMapParameter(definition, &record);
        break;
    }
    case S::rwtexture2d: {
        PShaderParameterCaptureBufferRWTexture2D record;
        record.m_texture = &defaults.m_texture2D;
        block.setShaderParameterValue(definition, &record);
        break;
    }
    case S::rwtexture3d: {
        PShaderParameterCaptureBufferRWTexture3D record;
        record.m_texture = &defaults.m_texture3D;
        block.setShaderParameterValue(definition, &record);
        break;
    }
    case S::sampler: block.setSamplerStateParameter(definition, &defaults.m_samplerState); break;
    default: break;
    }
}

// A texture record names its texture's current copy, or the default texture (copy 0) when it
// names none. Its texture word lies inside the slot only when the slot holds the whole record.
template <class Record, class Texture>
void completeTextureRecord(uint8_t* slot, uint32_t size, Texture& fallback)
{
    if (size < sizeof(Record))
        return;
    auto* record = reinterpret_cast<Record*>(slot);
    // The index must be taken before the fallback is filled in. The other way round, an empty
    // record would get the default texture's own index and not 0.
    record->m_textureBufferIndex = record->m_texture ? record->m_texture->m_bufferIndex : 0;
    if (!record->m_texture)
        record->m_texture = &fallback;
}

// Completes one resource record of the copy: defaults for a missing texture or sampler and the
// buffer index of the resource it names.
void completeResourceRecord(PParameterBufferBase& block, const PShaderParameterDefinition& definition)
{
    // Works on the block's copy, so the material keeps its unset pointers and the defaults are
    // looked up again for each draw.
    uint32_t size = 0;
    uint8_t* slot = slotOf(block, definition, size);
    // Every record starts with its code, its buffer index and its sampler state.
    if (!slot || size < sizeof(PShaderParameterCaptureBufferTextureBase))
        return;
    auto* base = reinterpret_cast<PShaderParameterCaptureBufferTextureBase*>(slot);
    PDefaultTextureSet& defaults = getDefaultTextureSet();
    // A record's object words lie inside the slot only when the slot holds the whole record.
    auto holds = [size](uint32_t bytes) { return size >= bytes; };
    // Chosen by the code stored in the record and not by the definition's: what was last put into
    // the slot decides its layout.
    switch (base->m_parameterType) {
    case S::texture:
    case S::rwtexture2d:
        completeTextureRecord<PShaderParameterCaptureBufferTexture2D>(slot, size, defaults.m_texture2D);
        return;
    case S::texture3d:
    case S::rwtexture3d:
        completeTextureRecord<PShaderParameterCaptureBufferTexture3D>(slot, size, defaults.m_texture3D);
        return;
    case S::textureCube:
        completeTextureRecord<PShaderParameterCaptureBufferTextureCubeMap>(slot, size, defaults.m_textureCubeMap);
        return;
    case S::sampler:
        // Only a missing sampler is replaced; one the material set stays.
        if (!base->m_samplerState)
            base->m_samplerState = &defaults.m_samplerState;
        base->m_textureBufferIndex = 0;
        return;
    case S::structuredBuffer:
    case S::rwStructuredBuffer:
    case S::byteAddressBuffer: {
        if (!holds(sizeof(PShaderParameterCaptureBufferStructuredBuffer)))
            return;
        auto* record = reinterpret_cast<PShaderParameterCaptureBufferStructuredBuffer*>(slot);
        // The three codes above share this record layout, so one cast serves them all.
        base->m_textureBufferIndex = bufferRecordIndex(record->m_structuredBuffer, record->m_dataBlock);
        return;
    }
    case S::rwByteAddressBuffer: {
        if (!holds(sizeof(PShaderParameterCaptureBufferRWByteAddressBuffer)))
            return;
        auto* record = reinterpret_cast<PShaderParameterCaptureBufferRWByteAddressBuffer*>(slot);
        // An indirect-arguments buffer has no platform copies to choose between.
        base->m_textureBufferIndex = record->m_rwStructuredBuffer || !record->m_rwIndirectArgsBuffer
                                         ? bufferRecordIndex(record->m_rwStructuredBuffer, record->m_rwDataBlock)
                                         : 0;
        return;
    }
    case S::constantBuffer: {
        if (!holds(sizeof(PShaderParameterCaptureConstantBuffer)))
            return;
        auto* record = reinterpret_cast<PShaderParameterCaptureConstantBuffer*>(slot);
        base->m_textureBufferIndex = record->m_constantBuffer ? record->m_constantBuffer->m_bufferIndex : 0;
        return;
    }
    case S::ObjectVertexPositionBuffer: {
        if (!holds(sizeof(PShaderParameterCaptureBufferDataBlock)))
            return;
        auto* record = reinterpret_cast<PShaderParameterCaptureBufferDataBlock*>(slot);
        base->m_textureBufferIndex = record->m_dataBlock ? record->m_dataBlock->m_currentBuffer : 0;
        return;
    }
    case S::ObjectIndexBuffer: {
        if (!holds(sizeof(PShaderParameterCaptureBufferIndexDataBlock)))
            return;
        auto* record = reinterpret_cast<PShaderParameterCaptureBufferIndexDataBlock*>(slot);
        base->m_textureBufferIndex = record->m_indexDataBlock ? record->m_indexDataBlock->m_currentBuffer : 0;
        return;
    }
    default:
        // Reached when the record's code is none of the above, as in a slot that was never given a
        // resource. The index is cleared last, after the default record has been placed in the
        // slot.
        writeDefaultRecord(block, definition);
        base->m_textureBufferIndex = 0;
        return;
    }
}

} // namespace

// Copies the material's whole buffer and then completes the resource records in the copy. Changes
// made to the material afterwards don't reach a block already built. Returns null when the data
// part has no room.
PParameterBufferBase* PRendererBase::buildMaterialParameterBuffer(const PParameterBuffer& material)
{
    const uint32_t size = material.m_parameterBufferSize;
    auto* block = static_cast<PParameterBufferBase*>(reserveData(size));
    if (!block)
        return nullptr;
    // The copy starts at the object itself, so its size word comes along with the values and needs
    // no separate write.
    memcpy(static_cast<void*>(block), static_cast<const void*>(&material), size);

    const PArray<PShaderParameterDefinition>& definitions = material.m_tweakableShaderParameterDefinitions;
    // Plain values are complete as copied. Resource and sampler slots need the extra pass because
    // the current buffer index belongs to the resource and can differ from the one stored in the
    // material.
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        if (isResourceParameter(definitions[i].m_parameterType) || isSamplerParameter(definitions[i].m_parameterType))
            completeResourceRecord(*block, definitions[i]);
    }
    return block;
}

// ---- Gathering and sizing ------------------------------------------------------------------------

void PRendererBase::setSceneWideSource(PSceneWideParameterSet* source)
{
    // Dropping the cached block makes the next getSceneWideBlock call fill a new one from this
    // source. The source is kept as a plain pointer and must outlive its use here.
    m_sceneWideSource = source;
    m_sceneWideBlock = nullptr;
}

PSceneWideParameterBuffer* PRendererBase::getSceneWideBlock()
{
    // Filled on first use and then returned again for later draws. While the source, camera or
    // context is missing the result is null, and the next call tries again.
    if (!m_sceneWideBlock && m_sceneWideSource && m_camera && m_context)
        m_sceneWideBlock =
            m_sceneWideSource->fillSceneWideParameters(*m_camera, m_context->getSceneWideState(), m_viewport[2],
                                                       m_viewport[3]);
    return m_sceneWideBlock;
}

PResult PRendererBase::gatherParameterSources(PParameterSources& sources, uint32_t frequencyMask,
                                              const PParameterBuffer* material, const PDrawContext& draw,
                                              const PMeshSegmentContext& lights, uint32_t& instanceCount,
                                              PDynamicMeshInstance* dynamicMeshInstance)
{
    // Both outputs are reset first, so blocks the mask doesn't ask for stay null and nothing of an
    // earlier draw remains.
    sources = PParameterSources();
    instanceCount = 0;
    // The scene-wide block is shared between draws, while the three blocks below are built anew
    // for this one.
    if (frequencyMask & PShader::kSceneWideParameters)
        sources.m_blocks[PPassBinding::SceneWide] = getSceneWideBlock();
    if ((frequencyMask & PShader::kMaterialParameters) && material)
        sources.m_blocks[PPassBinding::Material] = buildMaterialParameterBuffer(*material);
    if (frequencyMask & PShader::kInstanceParameters)
        sources.m_blocks[PPassBinding::Instance] = buildInstanceParameterBuffer(draw);
    // The dynamic mesh's extra bytes are asked for here, so that they are part of the same
    // reservation as the block.
    if (frequencyMask & PShader::kPerDrawParameters)
        sources.m_blocks[PPassBinding::PerDraw] =
            buildPassParameterBuffer(draw, lights, dynamicBlockBytes(dynamicMeshInstance, draw));
    if (dynamicMeshInstance) {
        // A size of 0 means that the instance has no vertex data for this draw, and no record is
        // reserved.
        if (const uint32_t bytes = dynamicMeshInstance->getVertexDataSize(draw)) {
            // Header and vertex bytes come from one reservation, the data following its header.
            auto* data = static_cast<PGeometry::PDynamicInstanceData*>(
                reserveData(sizeof(PGeometry::PDynamicInstanceData) + size_t(bytes)));
            // Failing to get this record is the one case that returns an error. A parameter block
            // that couldn't be built is left null in the sources.
            if (!data)
                return PE_OUT_OF_MEMORY;
            *data = {1, bytes, {}};
            dynamicMeshInstance->fillVertexData(data->getVertexData(), draw);
            sources.m_dynamicVertexData = data;
        }
    }
    return PE_OK;
}

// Adds up what a draw will take from the data part. The mask and null tests mirror those of
// gatherParameterSources, so a block added to one has to be added to the other.
void PRendererBase::computeDrawDataSize(PDrawDataSize& size, uint32_t frequencyMask, const PParameterBuffer* material,
                                        const PEffectVariant& variant, const PShader& shader,
                                        const PDynamicMeshInstance* dynamicMeshInstance, const PDrawContext* draw)
{
    size = PDrawDataSize();
    // A dynamic mesh's draw keeps its laid-out blocks in the per-draw block, and the instance's
    // vertex data after a record of its own.
    if (dynamicMeshInstance && draw) {
        // Reported in a field of its own and not added to m_totalBytes here.
        if ((frequencyMask & PShader::kPerDrawParameters) && dynamicMeshInstance->m_dynamicMesh)
            size.m_dynamicStreamBytes = dynamicMeshInstance->m_dynamicMesh->getDrawBlockBytes(draw->m_segmentIndex);
        // Sized as gatherParameterSources reserves it, header and vertex bytes together, then
        // rounded up to a multiple of 16.
        if (const uint32_t bytes = dynamicMeshInstance->getVertexDataSize(*draw))
            size.m_totalBytes += uint32_t(roundUp16(sizeof(PGeometry::PDynamicInstanceData) + size_t(bytes)));
    }
    if ((frequencyMask & PShader::kMaterialParameters) && material)
        size.m_totalBytes += uint32_t(roundUp16(material->m_parameterBufferSize));
    if (frequencyMask & PShader::kInstanceParameters)
        size.m_totalBytes += variant.m_untweakableParameterBufferSize;
    if (frequencyMask & PShader::kPerDrawParameters)
        size.m_totalBytes += uint32_t(roundUp16(shader.m_parameterBufferSize));
    // The scene-wide block is filled once per camera and adds nothing here.
    uint32_t counters = countResourceParameters(shader.m_parameterDefinitionsForPasses) +
                        shader.m_streamDefinitionsForPasses.getCount() + 2;
    // The material's resources come on top of those the shader's pass definitions name, since both
    // kinds of block can refer to resources.
    if (material)
        counters += countResourceParameters(material->m_tweakableShaderParameterDefinitions);
    // A dynamic mesh instance takes two more entries, whether or not a draw was passed in.
    if (dynamicMeshInstance)
        counters += 2;
    // A count word, then one counter address each.
    size.m_resourceListBytes = uint32_t(roundUp16(sizeof(size_t) + sizeof(int32_t*) * counters));
    // The list is part of the draw's total and is also reported separately.
    size.m_totalBytes += size.m_resourceListBytes;
}

} // namespace Plinth::PRendering
