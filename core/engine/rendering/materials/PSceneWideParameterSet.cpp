/*
 * Keeps the camera, viewport and device values that shaders read in a ring of equally sized copies
 * inside one memory block, so a change goes to the next copy while the render thread can still
 * read earlier ones. The static table drives both ends: initialize turns its rows into definitions
 * and has them laid out, and writeSlots later picks a value for each definition by its parameter
 * type. A fill compares a freshly built context with the one saved for the current copy and, on a
 * difference, moves the ring on, waits for that copy to be free, uploads the constant block and
 * writes the slots. One mutex guards the ring position, the saved contexts and the rewriting, so
 * initialize has to succeed before the first fill.
 */
#include "engine/rendering/materials/PSceneWideParameterSet.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/threads/PThread.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/materials/PCaptureLayout.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using S = PShaderParameterSemantic;

namespace {

// Render data types of the rows: floats, a 4x4 matrix, or a resource record without value data.
constexpr uint8_t kFloat1 = 0;
constexpr uint8_t kFloat2 = 1;
constexpr uint8_t kFloat3 = 2;
constexpr uint8_t kFloat4 = 3;
constexpr uint8_t kMatrix4 = 49;
constexpr uint8_t kRecord = 52;

// The last column is the array element count: 0 for a single value, 9 for the spherical harmonics.
// The array bound rejects a row too many at compile time, so adding a row means raising
// kDefinitionCount and adding a case to the switch in writeSlots.
constexpr PSceneWideParameter ParameterTable[PSceneWideParameterSet::kDefinitionCount] = {
    {"EyeDirWS", S::eyeDirectionWS, kFloat4, 0},
    {"EyePosWS", S::eyePositionWS, kFloat4, 0},
    {"Proj", S::projection, kMatrix4, 0},
    {"View", S::view, kMatrix4, 0},
    {"ViewInv", S::viewi, kMatrix4, 0},
    {"ViewInvTranspose", S::viewit, kMatrix4, 0},
    {"ViewProj", S::viewprojection, kMatrix4, 0},
    {"NearFarPlane", S::cameraNearFar, kFloat2, 0},
    {"NearTimesFarPlane", S::cameraNearTimesFar, kFloat1, 0},
    {"FarMinusNearPlane", S::cameraFarMinusNear, kFloat1, 0},
    {"FarMinusNearInv", S::cameraFarMinusNearI, kFloat1, 0},
    {"AspectRatio", S::cameraAspectRatio, kFloat1, 0},
    {"ViewportWidthHeight", S::viewportWidthHeight, kFloat2, 0},
    {"ViewportWidthHeightInv", S::viewportWidthHeightInv, kFloat2, 0},
    {"ScreenWidthHeight", S::screenWidthHeight, kFloat2, 0},
    {"ScreenWidthHeightInv", S::screenWidthHeightInv, kFloat2, 0},
    {"GlobalAmbientColor", S::globalAmbientColor, kFloat3, 0},
    {"Time", S::time, kFloat1, 0},
    {"SphericalHarmonics", S::sphericalHarmonics, kFloat4, 9},
    {"DitherNoiseTexture", S::ditherNoiseTexture, kRecord, 0},
    {"LowResDepthTexture", S::lowResDepthTexture, kRecord, 0},
    {"ColorResolveTexture", S::colorResolveTexture, kRecord, 0},
    {"RWDeferredLightBuffer", S::RWDeferredLightBuffer, kRecord, 0},
    {"RWCapturedTriangleBuffer", S::RWCapturedTriangleBuffer, kRecord, 0},
    {"SceneWideParameterConstantBuffer", S::SceneWideParameterConstantBuffer, kRecord, 0},
};

// Copies start after the size word and the in-flight count.
constexpr uint32_t kSlotsStart = 8;
// Read-write structured buffers without this flag have no unordered-access view to bind.
constexpr uint32_t kStructuredBufferUnorderedAccess = 0x8;

// Computed at compile time so that the pool can be a plain static array. It must pad names exactly
// as buildDefinitions does, or the names would run past the pool.
constexpr uint32_t namePoolSize()
{
    uint32_t size = 0;
    for (const PSceneWideParameter& row : ParameterTable) {
        size += uint32_t(std::char_traits<char>::length(row.m_name)) + 1;
        // An odd length is rounded up: "Proj" takes 4 characters and a terminator, 5 bytes, and so
        // occupies 6, while "ViewInv" takes exactly 8.
        size += size & 1;
    }
    return size;
}

// The definitions and their names are static: the set borrows them, and nothing ever frees them.
PShaderParameterDefinition s_definitionBlock[PSceneWideParameterSet::kDefinitionCount];
// Names start at even addresses so that their strings can mark them borrowed.
alignas(2) char s_namePool[namePoolSize()];

// Rewrites the whole static block from the table, so a second initialize starts from the same
// definitions as the first. Offsets go back to 0 here and get their real values from the layout
// step.
void buildDefinitions()
{
    char* pooled = s_namePool;
    for (uint32_t i = 0; i < PSceneWideParameterSet::kDefinitionCount; ++i) {
        const PSceneWideParameter& row = ParameterTable[i];
        PShaderParameterDefinition& definition = s_definitionBlock[i];
        // The terminator counts towards the length, both for the copy and for the element count
        // handed to the string.
        const size_t length = strlen(row.m_name) + 1;
        memcpy(pooled, row.m_name, length);
        definition.m_name.setElementsFromReflection(pooled, int32_t(length));
        pooled += length + (length & 1);
        definition.m_parameterType = row.m_parameterType;
        definition.m_dataType = row.m_dataType;
        definition.m_arrayElementCount = row.m_arrayElementCount;
        definition.m_bufferLoc.m_offset = 0;
        // The size is the layout's; the field above it stays.
        definition.m_bufferLoc.m_size &= uint16_t(~PShaderParameterCaptureBufferLocationSize::kSizeMask);
    }
}

// The largest value a scene-wide slot takes: the nine spherical-harmonic coefficients.
struct SlotValue {
    // 36 floats are 144 bytes. The zero initialiser matters because writeSlots passes the full
    // size for every slot, however few bytes the value itself has set.
    alignas(16) unsigned char m_bytes[sizeof(float) * 36] = {};

    void setFloats(std::initializer_list<float> values) { memcpy(m_bytes, values.begin(), values.size() * 4); }
    void setMatrix(const Matrix4& m) { memcpy(m_bytes, m.m_elements, sizeof m.m_elements); }
    // Copies the record's bytes, pointers included, so the slot refers to the resource without
    // owning it. A record that outgrows the 144 bytes stops the build.
    template <class Record>
    void setRecord(const Record& record)
    {
        static_assert(sizeof record <= sizeof m_bytes);
        memcpy(m_bytes, &record, sizeof record);
    }
};

// A null texture gives a record with buffer index 0 and a null pointer, while the type code from
// the record's constructor stays in place.
PShaderParameterCaptureBufferTexture2D textureRecord(PTexture2D* texture, PSamplerState* samplerState)
{
    PShaderParameterCaptureBufferTexture2D record;
    record.m_textureBufferIndex = texture ? texture->m_bufferIndex : 0;
    record.m_samplerState = samplerState;
    record.m_texture = texture;
    return record;
}

// A null buffer, or one without the flag, yields the default record: type code 73, index 0 and
// null pointers. The slot is thus still overwritten and cannot keep the buffer of an earlier fill.
PShaderParameterCaptureBufferRWStructuredBuffer rwBufferRecord(PStructuredBuffer* buffer)
{
    PShaderParameterCaptureBufferRWStructuredBuffer record;
    if (buffer && (buffer->m_flags & kStructuredBufferUnorderedAccess)) {
        record.m_textureBufferIndex = buffer->m_bufferIndex;
        record.m_rwStructuredBuffer = buffer;
    }
    return record;
}

float reciprocal(float value) { return 1.0f / value; }

} // namespace

const PSceneWideParameter (&PSceneWideParameterSet::getParameterTable())[kDefinitionCount]
{
    return ParameterTable;
}

// Works in bytes because the stride, not the size of the header class, separates the copies: with
// a stride of 1024, copy 3 starts at byte 3072. The index is not checked and must be below
// m_copyCount.
PSceneWideParameterBuffer* PSceneWideParameterSet::getCopy(uint32_t index) const
{
    return reinterpret_cast<PSceneWideParameterBuffer*>(m_copies + size_t(m_stride) * index);
}

PResult PSceneWideParameterSet::initialize(uint32_t requestedCopyCount)
{
    // On a repeated call the array may already borrow the static block, which then stays as it is;
    // other storage is destroyed before setStorage replaces it.
    if (m_definitions.getElements() != s_definitionBlock)
        m_definitions.destroy();
    m_definitions.setStorage(s_definitionBlock, kDefinitionCount | PArrayBase<PShaderParameterDefinition>::kBorrowed);
    // Has to run before the layout, which works on these definitions. The array already sees the
    // result, since it borrows the same block.
    buildDefinitions();

    uint32_t end = kSlotsStart;
    PResult result =
        layoutShaderParameters(kSlotsStart, s_definitionBlock, kDefinitionCount, end, PClassLayoutInterface::getDefault());
    if (result != PE_OK)
        return result;
    // Rounds the end of the last slot up to 16 bytes so that each following copy is aligned like
    // the first: an end of 1000 gives 1008. The result has to fit in 16 bits.
    m_stride = uint16_t((end + 15) & ~15u);

    // Copies go in pairs: the saved contexts alternate by the low bit of the copy index.
    const uint32_t copyCount = (requestedCopyCount + 1) & ~1u;
    // The old copies go and the count drops to 0 before anything below can fail, so an early
    // return leaves a set without copies instead of one pointing at freed memory. For the count
    // above, a request of 5 gives 6 and 0 stays 0.
    deallocate(m_copies);
    m_copies = nullptr;
    m_copyCount = 0;
    m_currentCopy = 0;
    if (m_constantBuffers.resizeDiscardingContents(copyCount) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < copyCount; ++i) {
        PConstantBuffer& constantBuffer = m_constantBuffers[i];
        // The device takes constant buffers in whole 16-byte registers.
        constantBuffer.m_size = (kConstantBufferSize + 15) & ~15u;
        // A failure here does not fail initialize; uploadConstantBlock returns early for a buffer
        // that cannot be mapped.
        if (constantBuffer.setBufferCount(kConstantBufferEntries) == PE_OK)
            constantBuffer.m_bufferIndex = 0;
    }
    const size_t bytes = size_t(m_stride) * copyCount;
    // With no copies requested nothing is allocated, and m_copies stays null.
    if (bytes) {
        // Every copy starts on 16 bytes, as its header class asks.
        m_copies = static_cast<uint8_t*>(allocateAligned(bytes, 16));
        if (!m_copies)
            return PE_OUT_OF_MEMORY;
        // Clears the slots too, which the header's constructor below does not set up. A slot that
        // is never written therefore reads as zeros.
        memset(m_copies, 0, bytes);
        for (uint32_t i = 0; i < copyCount; ++i)
            new (getCopy(i)) PSceneWideParameterBuffer();
    }
    // Set only once the copies exist, so the failure returns above leave it at 0.
    m_copyCount = copyCount;

    // The ring starts at copy 0 with a zeroed context, so the first fill whose context differs
    // from that moves on to copy 1.
    memset(m_savedContexts, 0, sizeof m_savedContexts);
    return m_mutex.initialise();
}

// Does not wait for in-flight counts and destroys the mutex first, so no fill may be running and
// the render thread must be done with the copies. The definition block is static and outlives the
// call.
void PSceneWideParameterSet::terminate()
{
    m_mutex.terminate();
    if (m_definitions.getCount())
        m_definitions.destroy();
    deallocate(m_copies);
    m_copies = nullptr;
    m_stride = 0;
    m_copyCount = 0;
    m_constantBuffers.destroy();
}

PSceneWideParameterBuffer* PSceneWideParameterSet::fillSceneWideParameters(const PViewRecord& camera,
                                                                           const PSceneWideDeviceState& device,
                                                                           uint32_t viewportWidth,
                                                                           uint32_t viewportHeight)
{
    // Built before the lock is taken, since it touches nothing shared; the mutex is held from the
    // comparison on.
    PSceneWideContext context;
    buildSceneWideContext(context, camera, device, viewportWidth, viewportHeight);

    PMutexLock lock(m_mutex);
    // Compares with the current copy's context alone, so switching from camera A to B and back to
    // A uses up three copies. Values that writeSlots takes straight from the device cause a refill
    // only through what buildSceneWideContext stores of them.
    if (context == m_savedContexts[m_currentCopy & 1])
        return getCopy(m_currentCopy);

    // With 16 copies, 3 moves to 4 and 15 wraps to 0; the context then goes to slot 0 in both
    // cases, as both indices are even.
    m_currentCopy = m_currentCopy + 1 == m_copyCount ? 0 : m_currentCopy + 1;
    m_savedContexts[m_currentCopy & 1] = context;
    // The wait below keeps the mutex, so other callers of this method block until the copy is
    // free. The count is a plain int32_t, hence the atomic_ref for reading it while another thread
    // changes it.
    PSceneWideParameterBuffer* copy = getCopy(m_currentCopy);
    // The render thread lowers the count after each command that read the copy.
    while (std::atomic_ref<int32_t>(copy->m_inFlightCount).load() != 0)
        PThread::sleep(1);
    copy->m_parameterBufferSize = m_stride;
    // Must come before writeSlots, which records the buffer index that this upload may advance.
    uploadConstantBlock(m_constantBuffers[m_currentCopy], context, device);
    writeSlots(*copy, context, device, m_constantBuffers[m_currentCopy]);
    return copy;
}

void PSceneWideParameterSet::uploadConstantBlock(PConstantBuffer& constantBuffer, const PSceneWideContext& context,
                                                 const PSceneWideDeviceState& device)
{
    void* mapped = nullptr;
    // Without its device objects the buffer keeps its old block; the shaders read that one.
    if (constantBuffer.mapNextBuffer(&mapped) != PE_OK)
        return;
    PSceneWideConstantBlock block;
    buildSceneWideConstantBlock(block, context, device.m_screenWidth, device.m_screenHeight);
    memcpy(mapped, &block, sizeof block);
    // The entries are used in turn: with 8 of them, index 7 is followed by 0.
    const uint32_t next = (constantBuffer.m_bufferIndex + 1) % constantBuffer.getEntryCount();
    // The index moves and the mapping is cleared only when marking succeeds; otherwise both stay
    // as they were, and the slot record keeps naming the previous entry.
    if (constantBuffer.markBufferUsed(next) == PE_OK) {
        constantBuffer.m_bufferIndex = next;
        constantBuffer.m_mapped = 0;
    }
}

// Chooses values by parameter type and not by position, so the table can be reordered without
// touching this switch. The caller must hold the lock and have waited for the copy to be free.
void PSceneWideParameterSet::writeSlots(PSceneWideParameterBuffer& copy, const PSceneWideContext& context,
                                        const PSceneWideDeviceState& device, PConstantBuffer& constantBuffer) const
{
    const float* world = context.m_cameraWorld.m_elements;
    const float nearPlane = context.m_nearPlane;
    const float farPlane = context.m_farPlane;
    const float screenWidth = float(device.m_screenWidth);
    const float screenHeight = float(device.m_screenHeight);
    const Matrix4 view = context.getView();
    const Matrix4 viewInverse = context.getViewInverse();

    for (uint32_t i = 0; i < m_definitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = m_definitions[i];
        // A fresh zeroed value for each definition keeps the bytes of a longer one, such as a
        // matrix, from leaking into the next slot.
        SlotValue value;
        switch (definition.m_parameterType) {
        case S::eyeDirectionWS: value.setFloats({world[4], world[5], world[6], 0.0f}); break;
        // The fourth component is 1 for a position and 0 for the direction above, so a 4x4
        // transform applies its translation to the position alone.
        case S::eyePositionWS: value.setFloats({world[8], world[9], world[10], 1.0f}); break;
        case S::projection: value.setMatrix(context.m_projection.toMatrix4()); break;
        case S::view: value.setMatrix(view); break;
        case S::viewi: value.setMatrix(viewInverse); break;
        // The transposed inverse is the matrix that carries normals correctly when the transform
        // scales unevenly.
        case S::viewit: value.setMatrix(transpose(viewInverse)); break;
        case S::viewprojection: value.setMatrix(context.m_viewProjection.toMatrix4()); break;
        case S::cameraNearFar: value.setFloats({nearPlane, farPlane}); break;
        // With planes at 0.5 and 100 this gives 50; the difference below is 99.5 and its
        // reciprocal about 0.01005.
        case S::cameraNearTimesFar: value.setFloats({nearPlane * farPlane}); break;
        case S::cameraFarMinusNear: value.setFloats({farPlane - nearPlane}); break;
        case S::cameraFarMinusNearI: value.setFloats({reciprocal(farPlane - nearPlane)}); break;
        case S::cameraAspectRatio:
            // Dividing the vertical scale by the horizontal one leaves width over height: scales
            // of 1.6 and 1.0 give 1.6.
            value.setFloats({context.m_projection.m_elements[5] / context.m_projection.m_elements[0]});
            break;
        case S::viewportWidthHeight: value.setFloats({context.m_viewportWidth, context.m_viewportHeight}); break;
        case S::viewportWidthHeightInv:
            value.setFloats({reciprocal(context.m_viewportWidth), reciprocal(context.m_viewportHeight)});
            break;
        case S::screenWidthHeight: value.setFloats({screenWidth, screenHeight}); break;
        case S::screenWidthHeightInv: value.setFloats({reciprocal(screenWidth), reciprocal(screenHeight)}); break;
        case S::globalAmbientColor:
            value.setFloats({context.m_ambientColor[0], context.m_ambientColor[1], context.m_ambientColor[2]});
            break;
        case S::time: value.setFloats({context.m_time}); break;
        // Copies all 144 bytes, nine groups of four floats, so the source must hold at least that
        // many.
        case S::sphericalHarmonics: memcpy(value.m_bytes, device.m_sphericalHarmonics, sizeof value.m_bytes); break;
        case S::ditherNoiseTexture:
            value.setRecord(textureRecord(device.m_ditherNoiseTexture, device.m_ditherSamplerState));
            break;
        case S::lowResDepthTexture: value.setRecord(textureRecord(device.m_lowResDepthTexture, nullptr)); break;
        case S::colorResolveTexture: value.setRecord(textureRecord(device.m_colorResolveTexture, nullptr)); break;
        // Stores the address of an element of m_constantBuffers, so that array must not be resized
        // while copies that refer to it are in use.
        case S::SceneWideParameterConstantBuffer: {
            PShaderParameterCaptureConstantBuffer record;
            record.m_textureBufferIndex = constantBuffer.m_bufferIndex;
            record.m_constantBuffer = &constantBuffer;
            value.setRecord(record);
            break;
        }
        case S::RWDeferredLightBuffer: value.setRecord(rwBufferRecord(device.m_deferredLightBuffer)); break;
        case S::RWCapturedTriangleBuffer: value.setRecord(rwBufferRecord(device.m_capturedTriangleBuffer)); break;
        // Every type in the table has a case, so this is reached only by a row added without one;
        // its slot then keeps the zeros from initialize.
        default: continue;
        }
        // A slot outside the copy is skipped.
        copy.setShaderParameterBytes(definition, value.m_bytes, sizeof value.m_bytes);
    }
}

// The local static is built on the first call, and the language makes that construction
// thread-safe. Its copies exist only after initialize.
PSceneWideParameterSet& getSceneWideParameterSet()
{
    static PSceneWideParameterSet set;
    return set;
}

PResult initializeSceneWideParameters(uint32_t requestedCopyCount)
{
    return getSceneWideParameterSet().initialize(requestedCopyCount);
}

void terminateSceneWideParameters() { getSceneWideParameterSet().terminate(); }

} // namespace Plinth::PRendering
