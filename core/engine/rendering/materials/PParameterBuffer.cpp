/*
 * Reads and writes shader parameter values in a block of memory that starts with the buffer object
 * itself, slot offsets counting from the object's first byte. Raw writes, float conversion, lookup
 * by name and the child walk all reach a slot through slotOf, which refuses one that does not fit
 * the buffer's size. Creation zeroes the block and then constructs the header in it; the
 * definitions are borrowed from the effect variant, which must therefore outlive the buffer.
 * Loaded buffers are first checked against their variant, then given its definitions, and last
 * have their resource records settled.
 */
#include "engine/rendering/materials/PParameterBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"

namespace Plinth::PRendering {

namespace {

// Destroying a buffer also releases a definitions array that it owns; the arrays of built and
// loaded buffers are borrowed and stay.
template <class T>
class PParameterBufferDescriptor : public PClassDescriptorHeaderWithoutDefaultConstructor<T> {
public:
    using PClassDescriptorHeaderWithoutDefaultConstructor<T>::PClassDescriptorHeaderWithoutDefaultConstructor;

    bool destructInstance(void* base) const override
    {
        PClassDescriptorHeaderWithoutDefaultConstructor<T>::destructInstance(base);
        this->objectAt(base)->m_tweakableShaderParameterDefinitions.destroy();
        return true;
    }
};

} // namespace

// Stored with alignment 16: a buffer's value area may hold vectors.
PLINTH_CLASS_DESCRIPTOR(s_baseDescriptor, PCompiledClassDescriptor<PParameterBufferBase, PBase, PClassDescriptorAbstract, 16>(
                                              "PParameterBufferBase"));
// The values are not bound as members, so the descriptor gets visitParameters to report them to a
// walk.
PLINTH_CLASS_DESCRIPTOR(s_bufferDescriptor,
                        PCompiledClassDescriptor<PParameterBuffer, PParameterBufferBase, PParameterBufferDescriptor>(
                            "PParameterBuffer", &PParameterBuffer::visitParameters));

namespace {

// A null address marks a refused slot; the size is filled in either way.
struct Slot {
    uint8_t* m_address;
    uint32_t m_size;
};

// A slot never covers the size word and ends at the latest at the buffer's end.
bool isValidSlot(const PShaderParameterDefinition& definition, uint32_t bufferSize)
{
    // In a buffer of 64 bytes, 16 bytes at offset 48 pass and 16 bytes at 52 do not, since 68 is
    // past the end. The lower limit of 4 does not keep a slot off the rest of the header;
    // keepsSlotsBehindHeader does that.
    const uint32_t offset = definition.m_bufferLoc.m_offset;
    return offset >= 4 && offset + definition.m_bufferLoc.getSlotSize() <= bufferSize;
}

// The slot of the definition in a buffer of `bufferSize` bytes at `buffer`; a null address when
// the slot is not valid.
Slot slotOf(const void* buffer, uint32_t bufferSize, const PShaderParameterDefinition& definition)
{
    const uint32_t size = definition.m_bufferLoc.getSlotSize();
    if (!isValidSlot(definition, bufferSize))
        return {nullptr, size};
    // The const is cast away because getShaderParameterData is a const method that hands out a
    // writable address.
    return {const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer)) + definition.m_bufferLoc.m_offset, size};
}

// Where `count` components from element `element` lie inside the slot, and their conversion.
struct Components {
    // The address of the first component wanted, not of the slot.
    uint8_t* m_first;
    uint32_t m_componentType;
    uint32_t m_componentSize;
};

// `count` must not be negative, as it is widened to unsigned below; convertComponents turns such
// counts away first. It may exceed one element's components and then runs on into the next
// elements.
PResult componentsOf(const PParameterBufferBase& buffer, const PShaderParameterDefinition& definition, uint32_t element,
                     int32_t count, Components& components)
{
    const Slot slot = slotOf(&buffer, buffer.m_parameterBufferSize, definition);
    const uint32_t dataType = definition.m_dataType;
    components.m_componentType = PGeometry::getRenderDataTypeComponentType(dataType);
    components.m_componentSize = PGeometry::getRenderDataTypeSize(components.m_componentType);
    // Elements lie without padding. For three-float elements this is 12, so element 2 starts at 24
    // and three components end at 36: a 36-byte slot accepts them, but not a fourth. The 64-bit
    // arithmetic keeps a huge element index from wrapping round to a small offset.
    const uint64_t perElement = uint64_t(PGeometry::getRenderDataTypeComponentCount(dataType)) * components.m_componentSize;
    const uint64_t start = perElement * element;
    if (!slot.m_address || start + uint64_t(count) * components.m_componentSize > slot.m_size)
        return PE_OUT_OF_RANGE;
    components.m_first = slot.m_address + start;
    return PE_OK;
}

// Hands each of `count` components from element `element` to `convert(component type, address,
// index)`, stopping at its first failure.
template <class Convert>
PResult convertComponents(const PParameterBufferBase& buffer, const PShaderParameterDefinition& definition,
                          uint32_t element, int32_t count, Convert convert)
{
    // An empty or negative run succeeds before the slot is looked at, even if that slot is not
    // valid.
    if (count <= 0)
        return PE_OK;
    Components components;
    if (const PResult result = componentsOf(buffer, definition, element, count, components))
        return result;
    // A failure leaves the components before it converted, so a caller may find its output or the
    // slot partly written.
    for (int32_t i = 0; i < count; ++i) {
        if (const PResult result =
                convert(components.m_componentType, components.m_first + size_t(i) * components.m_componentSize, i))
            return result;
    }
    return PE_OK;
}

// The element type and components a plain value's data type stores, for the member walk.
struct ValueElements {
    const PType* m_type;
    uint32_t m_components;
};

// False for a data type without an entry here; visitParameters then warns and leaves the slot out
// of the walk.
bool valueElementsOf(uint32_t dataType, ValueElements& elements)
{
    // For the codes grouped in fours, the low two bits are the component count less one: code 2
    // gives 3 floats. Codes 48 to 50 do not follow this and set their own counts: 49 would give 2
    // here but stores 16 floats.
    const uint32_t components = (dataType & 3) + 1;
    switch (dataType) {
    case 0 ... 3:
        elements = {getTypeFor<float>(), components};
        return true;
    case 4 ... 7:
    case 12 ... 15:
    case 40 ... 43:
        elements = {getTypeFor<unsigned short>(), components};
        return true;
    case 8 ... 11:
        elements = {getTypeFor<unsigned int>(), components};
        return true;
    case 16 ... 19:
        elements = {getTypeFor<unsigned char>(), components};
        return true;
    case 28 ... 31:
        elements = {getTypeFor<int>(), components};
        return true;
    case 32 ... 35:
        elements = {getTypeFor<short>(), components};
        return true;
    case 36:
        elements = {getTypeFor<char>(), 1};
        return true;
    case 48:
        elements = {getTypeFor<float>(), 12};
        return true;
    case 49:
        elements = {getTypeFor<float>(), 16};
        return true;
    case 50:
        elements = {getTypeFor<unsigned int>(), 1};
        return true;
    default:
        return false;
    }
}

// The codes whose slots are walked as capture records; other resources are walked by data type.
const PClassDescriptor* walkedRecordClass(uint32_t parameterType)
{
    // visitParameters and settleLoadedRecords both decide by this function and must keep agreeing:
    // a code added here is expected to be stored as a record, and one left out has its record
    // built anew after loading.
    if ((parameterType >= 66 && parameterType <= 68) || (parameterType >= 71 && parameterType <= 78))
        return getCaptureRecordClass(getCaptureRecordKind(parameterType));
    return nullptr;
}

// Values are written through the variant's definitions, tweakable or not: in a buffer of that size
// none may reach into the header.
bool keepsSlotsBehindHeader(const PEffectVariant& variant, uint32_t bufferSize)
{
    // Both arrays matter, because findShaderParameterDefinition also returns untweakable
    // definitions and the setters of a material write through them.
    for (const PArray<PShaderParameterDefinition>* definitions :
         {&variant.m_tweakableShaderParameterDefinitions, &variant.m_untweakableShaderParameterDefinitions}) {
        for (uint32_t i = 0; i < definitions->getCount(); ++i) {
            const PShaderParameterDefinition& definition = (*definitions)[i];
            // Slots that slotOf would refuse and slots of no bytes cannot damage the header, so
            // they do not count against the variant.
            if (isValidSlot(definition, bufferSize) && definition.m_bufferLoc.getSlotSize() &&
                definition.m_bufferLoc.m_offset < sizeof(PParameterBuffer))
                return false;
        }
    }
    return true;
}

// A loaded buffer's record slots hold pointers only where the reader made the record: those its
// members walk as records must have been stored as records, else the file put bytes of its own in
// their pointer words. The other record slots are stored as plain values, whose pointer words
// mean nothing once loaded: they start again as default records.
PResult settleLoadedRecords(PParameterBuffer& buffer, const PCluster& cluster)
{
    // Needs the variant's definitions already borrowed and the buffer size already checked, as
    // reflectFixupInstance does, since every slot address rests on them.
    for (uint32_t i = 0; i < buffer.m_tweakableShaderParameterDefinitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = buffer.m_tweakableShaderParameterDefinitions[i];
        const PClassDescriptor* record = getCaptureRecordClass(getCaptureRecordKind(definition.m_parameterType));
        auto* slot = static_cast<uint8_t*>(buffer.getShaderParameterData(definition));
        if (!record || !slot)
            continue;
        // Comes before both branches: constructing a record larger than its slot would overwrite
        // whatever follows the slot.
        if (record->getSize() > definition.m_bufferLoc.getSlotSize())
            return PE_CORRUPT_DATA;
        if (walkedRecordClass(definition.m_parameterType)) {
            if (!cluster.isPlacedHeaderChild(slot, *record))
                return PE_CORRUPT_DATA;
        } else {
            // The slot is the start of the record's block, while the construction is given the
            // address of the base part inside it.
            record->constructFromDefault(slot + record->getOffsetToBaseInAllocatedBlock());
        }
    }
    return PE_OK;
}

} // namespace

void PParameterBufferBase::reflectRegister()
{
    PClassDescriptor& d = s_baseDescriptor;
    bindMember<"m_parameterBufferSize", &PParameterBufferBase::m_parameterBufferSize>(d);
    d.addFlags(PClassDescriptor::SerializeUnpacked);
}

// The address points into this object, so it is good only as long as the buffer lives.
void* PParameterBufferBase::getShaderParameterData(const PShaderParameterDefinition& definition) const
{
    return slotOf(this, m_parameterBufferSize, definition).m_address;
}

PResult PParameterBufferBase::setShaderParameterBytes(const PShaderParameterDefinition& definition, const void* value,
                                                     uint32_t size)
{
    if (!value)
        return PE_NULL_POINTER;
    const Slot slot = slotOf(this, m_parameterBufferSize, definition);
    if (!slot.m_address)
        return PE_OUT_OF_RANGE;
    // The shorter length wins. A 12-byte value in a 16-byte slot leaves the last 4 bytes as they
    // were; a 16-byte value in a 12-byte slot loses its last 4.
    memcpy(slot.m_address, value, std::min(slot.m_size, size));
    return PE_OK;
}

PResult PParameterBufferBase::setSamplerStateParameter(const PShaderParameterDefinition& definition,
                                                       PSamplerState* samplerState)
{
    // A local record is enough, as its bytes are copied into the slot. Only the pointer is kept,
    // so the sampler state itself must outlive its use through the buffer.
    PShaderParameterCaptureBufferSampler record;
    record.m_samplerState = samplerState;
    return setShaderParameterValue(definition, &record);
}

PResult PParameterBufferBase::setTexture2DParameter(const PShaderParameterDefinition& definition,
                                                    const PShaderParameterCaptureBufferTexture2D* record)
{
    // Compares the record kind, so every parameter type with this kind is accepted, whereas the
    // two setters below each accept a single code.
    if (getCaptureRecordKind(definition.m_parameterType) != PCaptureRecordKind::Texture2D)
        return PE_INVALID_ARGUMENT;
    return setShaderParameterValue(definition, record);
}

PResult PParameterBufferBase::setTexture3DParameter(const PShaderParameterDefinition& definition,
                                                    const PShaderParameterCaptureBufferTexture3D* record)
{
    // A record of another kind would be copied as raw bytes and later read with the wrong layout,
    // so the type is checked before the write.
    if (definition.m_parameterType != 67)
        return PE_INVALID_ARGUMENT;
    return setShaderParameterValue(definition, record);
}

PResult PParameterBufferBase::setTextureCubeMapParameter(const PShaderParameterDefinition& definition,
                                                         const PShaderParameterCaptureBufferTextureCubeMap* record)
{
    if (definition.m_parameterType != 68)
        return PE_INVALID_ARGUMENT;
    return setShaderParameterValue(definition, record);
}

// On a failure part way, the components before it are already in `out`.
PResult PParameterBufferBase::getParameterFloats(const PShaderParameterDefinition& definition, uint32_t element,
                                                 int32_t count, float* out) const
{
    return convertComponents(*this, definition, element, count, [out](uint32_t type, uint8_t* component, int32_t i) {
        return PGeometry::readRenderDataComponentAsFloat(type, component, out[i]);
    });
}

// Each float is converted to the slot's component type. `element` counts whole elements but
// `count` counts components: with a four-component type, element 1 and count 8 fill elements 1 and
// 2.
PResult PParameterBufferBase::setParameterFloats(const PShaderParameterDefinition& definition, uint32_t element,
                                                 int32_t count, const float* values)
{
    return convertComponents(*this, definition, element, count, [values](uint32_t type, uint8_t* component, int32_t i) {
        return PGeometry::writeRenderDataComponentFromFloat(type, values[i], component);
    });
}

// With a null variant the buffer has no definitions, so lookups by name find nothing.
PParameterBuffer::PParameterBuffer(PEffectVariant* variant) : m_effectVariant(variant)
{
    if (!variant)
        return;
    m_parameterBufferSize = variant->m_tweakableParameterBufferSize;
    m_tweakableShaderParameterDefinitions.borrow(variant->m_tweakableShaderParameterDefinitions);
}

bool PParameterBuffer::readByName(const char* name, uint32_t element, int32_t count, float* out) const
{
    for (uint32_t i = 0; i < m_tweakableShaderParameterDefinitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = m_tweakableShaderParameterDefinitions[i];
        const char* text = definition.m_name.getText();
        // A definition whose value cannot be read does not end the search; a later one of the same
        // name may still answer. Only tweakable definitions are looked at.
        if (name && text && strcmp(text, name) == 0 && getParameterFloats(definition, element, count, out) == PE_OK)
            return true;
    }
    return false;
}

float PParameterBuffer::getParameterFloat(const char* name, uint32_t element) const
{
    float value = 0.0f;
    // Chosen by the result, not by `value`, which a failed read may have touched.
    return readByName(name, element, 1, &value) ? value : 0.0f;
}

Vectormath::Scalar::Aos::Vector2 PParameterBuffer::getParameterVector2(const char* name, uint32_t element) const
{
    float values[2] = {};
    // Zeros are built afresh on failure, because the first of the two values may already have been
    // written.
    return readByName(name, element, 2, values) ? Vectormath::Scalar::Aos::Vector2(values[0], values[1])
                                                 : Vectormath::Scalar::Aos::Vector2(0.0f, 0.0f);
}

Vectormath::Scalar::Aos::Vector3 PParameterBuffer::getParameterVector3(const char* name, uint32_t element) const
{
    float values[3] = {};
    return readByName(name, element, 3, values) ? Vectormath::Scalar::Aos::Vector3(values[0], values[1], values[2])
                                                 : Vectormath::Scalar::Aos::Vector3(0.0f, 0.0f, 0.0f);
}

// A parameter with fewer than four components reads on into the next array element if there is
// one. A single three-float value has a 12-byte slot, too short for the 16 bytes wanted, and gives
// zeros.
Vectormath::Scalar::Aos::Vector4 PParameterBuffer::getParameterVector4(const char* name, uint32_t element) const
{
    float values[4] = {};
    return readByName(name, element, 4, values)
               ? Vectormath::Scalar::Aos::Vector4(values[0], values[1], values[2], values[3])
               : Vectormath::Scalar::Aos::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
}

void PParameterBuffer::reflectRegister()
{
    PClassDescriptor& d = s_bufferDescriptor;
    // Requests the array's descriptor under its name before the member of that type is bound.
    getClassDescriptorFor<PArray<PShaderParameterDefinition>>("PArray<PShaderParameterDefinition>");
    bindMember<"m_effectVariant", &PParameterBuffer::m_effectVariant>(d);
    bindMember<"m_tweakableShaderParameterDefinitions", &PParameterBuffer::m_tweakableShaderParameterDefinitions>(d);
}

PParameterBuffer* PParameterBuffer::reflectConstruct(void* place)
{
    auto* variant = static_cast<PEffectVariant*>(getClassDescriptorFor<PEffectVariant>().getFallbackObject());
    return variant ? new (place) PParameterBuffer(variant) : nullptr;
}

PResult PParameterBuffer::reflectFixupInstance(PInstanceList& instanceList)
{
    // The bytes each object of the list really has: the class itself plus the trailing value area,
    // matching what createParameterBuffer asks for. A stored size above this would let slots reach
    // past the object.
    const uint64_t storage = uint64_t(instanceList.getClassSize()) + instanceList.m_trailingBytes;
    const PCluster& cluster = *instanceList.m_cluster;
    return instanceList.forEachLiveObject([storage, &cluster](void* object) -> PResult {
        auto& buffer = *static_cast<PParameterBuffer*>(static_cast<PBase*>(object));
        // The tests must all pass before the next steps: the storage test bounds every slot
        // address, and the header test keeps later writes off the object's own fields.
        const PEffectVariant* variant = buffer.m_effectVariant;
        // A size the file did not give (its member name or flags damaged) keeps the fallback
        // variant's, which lays out other slots than the buffer's own variant.
        if (buffer.m_parameterBufferSize > storage || !variant ||
            buffer.m_parameterBufferSize != variant->m_tweakableParameterBufferSize ||
            !keepsSlotsBehindHeader(*variant, buffer.m_parameterBufferSize))
            return PE_CORRUPT_DATA;
        // Replaces whatever definitions the object held, so that the slots come from the same
        // variant as the size just compared.
        buffer.m_tweakableShaderParameterDefinitions.borrow(variant->m_tweakableShaderParameterDefinitions);
        return settleLoadedRecords(buffer, cluster);
    });
}

// Reports each tweakable slot as either one capture record or a run of plain elements. Untweakable
// parameters are not reported.
void PParameterBuffer::visitParameters(PParameterBuffer& buffer, PIChildClassVisitor& visitor)
{
    // The values lie inside the buffer's own block and go with it, so there is no child to delete
    // separately.
    if (visitor.deletesChildren())
        return;
    for (uint32_t i = 0; i < buffer.m_tweakableShaderParameterDefinitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = buffer.m_tweakableShaderParameterDefinitions[i];
        void* slot = buffer.getShaderParameterData(definition);
        if (!slot)
            continue;
        // A run is reported only where its slot holds all of it.
        const uint64_t slotSize = definition.m_bufferLoc.getSlotSize();
        if (const PClassDescriptor* record = walkedRecordClass(definition.m_parameterType)) {
            if (record->getSize() <= slotSize)
                visitor.visitChild(slot, 1, record, 0);
            // A record slot never falls through to the data type, even when it is too small to be
            // reported.
            continue;
        }
        ValueElements elements;
        if (!valueElementsOf(definition.m_dataType, elements)) {
            PError::report(PChannel::Warning, "Unknown parameter type and element count for %s\n",
                           definition.m_name.getText() ? definition.m_name.getText() : "");
            continue;
        }
        // An element count of 0 means a single value. Data type 48 with 3 elements gives 12 * 3 =
        // 36 floats, reported only if the slot holds 144 bytes.
        const uint32_t count = elements.m_components * std::max<uint32_t>(definition.m_arrayElementCount, 1);
        if (uint64_t(count) * elements.m_type->getSize() <= slotSize)
            visitor.visitChild(slot, count, elements.m_type, 0);
    }
}

// A name present in both arrays gives the tweakable definition, because that array is searched
// first. The result points into the variant's array and lasts no longer than it.
const PShaderParameterDefinition* findShaderParameterDefinition(const PEffectVariant& variant, const char* name)
{
    if (!name)
        return nullptr;
    for (const PArray<PShaderParameterDefinition>* definitions :
         {&variant.m_tweakableShaderParameterDefinitions, &variant.m_untweakableShaderParameterDefinitions}) {
        for (uint32_t i = 0; i < definitions->getCount(); ++i) {
            const char* text = (*definitions)[i].m_name.getText();
            if (text && strcmp(text, name) == 0)
                return &(*definitions)[i];
        }
    }
    return nullptr;
}

// Offset and slot size are left out of the comparison, so a parameter can be matched between two
// layouts that place it differently. The first match wins; -1 means none.
int32_t findMatchingShaderParameterDefinition(const PShaderParameterDefinition& definition,
                                              const PArray<PShaderParameterDefinition>& definitions)
{
    constexpr uint16_t kFlagBits = uint16_t(~PShaderParameterCaptureBufferLocationSize::kSizeMask);
    const char* name = definition.m_name.getText();
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        const PShaderParameterDefinition& other = definitions[i];
        const char* otherName = other.m_name.getText();
        // Two definitions without a name count as equal, one with and one without do not; strcmp
        // is never given a null.
        const bool sameName = name && otherName ? strcmp(name, otherName) == 0 : name == otherName;
        // The XOR leaves the bits that differ, and the mask keeps the top three. Size words 0x2010
        // and 0x2040 differ by 0x0050 and still match; 0x2010 and 0x4010 differ by 0x6000 and do
        // not.
        if (other.m_parameterType == definition.m_parameterType && other.m_dataType == definition.m_dataType &&
            sameName && ((other.m_bufferLoc.m_size ^ definition.m_bufferLoc.m_size) & kFlagBits) == 0 &&
            other.m_arrayElementCount == definition.m_arrayElementCount)
            return int32_t(i);
    }
    return -1;
}

uint32_t countResourceParameters(const PArray<PShaderParameterDefinition>& definitions)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < definitions.getCount(); ++i)
        count += isResourceParameter(definitions[i].m_parameterType) ? 1 : 0;
    return count;
}

namespace {

// Buffers of one size are pooled in lists of about this many bytes.
constexpr uint32_t kBufferPoolBytes = 64 * 1024;

// The buffer's value area follows its header: the object owns `size` bytes, or the class's when
// that is more. Null when the variant's slots would overlap the header or no place can be had.
template <class TakePlace>
PParameterBuffer* makeParameterBuffer(PEffectVariant& variant, TakePlace&& takePlace)
{
    const PClassDescriptor& bufferClass = getClassDescriptorFor<PParameterBuffer>();
    const uint32_t size = variant.m_tweakableParameterBufferSize;
    // Checked before memory is requested, so a refusal has nothing to give back.
    if (!keepsSlotsBehindHeader(variant, size))
        return nullptr;
    // A variant with few or no tweakable values can ask for less than the header itself needs, and
    // the object must still fit.
    const uint32_t owned = std::max(size, bufferClass.getSize());
    void* object = takePlace(bufferClass, owned);
    if (!object)
        return nullptr;
    // Must come before the construction, which it would otherwise wipe out. It starts the value
    // area at zero, as the constructor sets only the header.
    memset(object, 0, owned);
    return new (object) PParameterBuffer(&variant);
}

} // namespace

PParameterBuffer* createParameterBuffer(PEffectVariant& variant, PCluster& cluster)
{
    return makeParameterBuffer(variant, [&cluster](const PClassDescriptor& bufferClass, uint32_t owned) -> void* {
        // `owned` is at least the class size, so the subtraction cannot wrap; the rest becomes the
        // list's trailing bytes.
        PInstanceList* list = cluster.allocateInstanceList(1, bufferClass, owned - bufferClass.getSize());
        return list ? list->m_firstObject : nullptr;
    });
}

PParameterBuffer* createPooledParameterBuffer(PEffectVariant& variant, PCluster& cluster)
{
    return makeParameterBuffer(variant, [&cluster](const PClassDescriptor& bufferClass, uint32_t owned) -> void* {
        // Buffers of 256 bytes share lists of 65536 / 256 = 256. One larger than the pool size
        // divides to 0 and gets a list of 1.
        auto* slot = static_cast<unsigned char*>(
            cluster.takeSizedSlot(bufferClass, owned, std::max(kBufferPoolBytes / owned, 1u)));
        // The slot is the start of the block, so the offset leads to the object. It is added only
        // to a real slot; added to null it would hide the failure from makeParameterBuffer.
        return slot ? slot + bufferClass.getOffsetToBaseInAllocatedBlock() : nullptr;
    });
}

} // namespace Plinth::PRendering
