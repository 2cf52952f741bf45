#include "engine/scripting/PScript.h"

#include <cstring>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth::PScripting {

namespace {

PCompiledClassDescriptor<PScript> s_scriptDescriptor("PScript");

// The word mixing of MurmurHash64A: every step is a bijection of both the digest so far and the
// word, so one damaged word always changes the result; other damage goes unseen only by chance.
constexpr uint64_t kDigestMultiplier = 0xC6A4A7935BD1E995ull;
constexpr uint64_t kDigestSeed = 0x5C21F7A0D3E4B169ull;

uint64_t mixIntoDigest(uint64_t digest, uint64_t word)
{
    word *= kDigestMultiplier;
    word ^= word >> 47;
    word *= kDigestMultiplier;
    return (digest ^ word) * kDigestMultiplier;
}

// Little-endian, so that every host takes the same digest of the same bytes.
uint64_t readWord(const uint8_t* bytes, uint32_t count)
{
    uint64_t word = 0;
    for (uint32_t i = 0; i < count; ++i)
        word |= uint64_t(bytes[i]) << (8 * i);
    return word;
}

// The count, then the bytes in words, the last one padded with zeros.
uint64_t digestBytes(uint64_t digest, const PArray<uint8_t>& bytes)
{
    const uint32_t count = bytes.getCount();
    const uint8_t* data = bytes.getElements();
    digest = mixIntoDigest(digest, count);
    uint32_t start = 0;
    for (; count - start >= 8; start += 8)
        digest = mixIntoDigest(digest, readWord(data + start, 8));
    return start < count ? mixIntoDigest(digest, readWord(data + start, count - start)) : digest;
}

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<PScript>) { return s_scriptDescriptor; }

int32_t PScript::findFunction(const char* name) const
{
    if (!name)
        return -1;
    for (uint32_t i = 0; i < m_functionNames.getCount(); ++i) {
        const char* text = m_functionNames[i].getText();
        if (text && strcmp(text, name) == 0)
            return int32_t(i);
    }
    return -1;
}

const char* PScript::getFunctionName(int32_t index) const
{
    return index >= 0 && uint32_t(index) < m_functionNames.getCount() ? m_functionNames[uint32_t(index)].getText()
                                                                       : nullptr;
}

const PArray<uint8_t>& PScript::getHostChunk() const
{
    return sizeof(size_t) == 8 ? m_scriptChunk64 : m_scriptChunk32;
}

uint64_t PScript::computeChunkDigest() const
{
    return digestBytes(digestBytes(kDigestSeed, m_scriptChunk32), m_scriptChunk64);
}

void PScript::reflectRegister()
{
    PClassDescriptor& descriptor = s_scriptDescriptor;
    PType::registerType(&descriptor);
    constexpr uint32_t hidden = PClassDataMember::HiddenFromScripts;
    const PClassDescriptor& bytesClass = getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>");
    const PClassDescriptor& namesClass = getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    const PClassDescriptor& stringClass = getClassDescriptorFor<PString>();
    static PClassDataMemberPlinthArray<uint8_t> chunk32(&descriptor, &bytesClass, "m_scriptChunk32",
                                                        memberOffsetOf(&PScript::m_scriptChunk32), 1);
    static PClassDataMemberPlinthArray<uint8_t> chunk64(&descriptor, &bytesClass, "m_scriptChunk64",
                                                        memberOffsetOf(&PScript::m_scriptChunk64), 1);
    static PClassDataMemberPlinthArray<PString> functionNames(&descriptor, &namesClass, "m_functionNames",
                                                              memberOffsetOf(&PScript::m_functionNames),
                                                              alignof(PString));
    static PClassDataMember onLoad(&descriptor, &stringClass, "m_onLoadEntryPoint",
                                   memberOffsetOf(&PScript::m_onLoadEntryPoint), hidden);
    static PClassDataMember onUnload(&descriptor, &stringClass, "m_onUnloadEntryPoint",
                                     memberOffsetOf(&PScript::m_onUnloadEntryPoint), hidden);
    static PClassDataMember defaultEntry(&descriptor, &stringClass, "m_defaultEntryPoint",
                                         memberOffsetOf(&PScript::m_defaultEntryPoint), hidden);
    static PClassDataMember sourceName(&descriptor, &stringClass, "m_sourceName",
                                       memberOffsetOf(&PScript::m_sourceName), hidden);
    static PClassDataMember persistent(&descriptor, getTypeFor<bool>(), "m_isPersistent",
                                       memberOffsetOf(&PScript::m_isPersistent), hidden);
    static PClassDataMember interval(&descriptor, getTypeFor<unsigned int>(), "m_executionInterval",
                                     memberOffsetOf(&PScript::m_executionInterval), hidden);
    static PClassDataMember digest(&descriptor, getTypeFor<unsigned long long>(), "m_chunkDigest",
                                   memberOffsetOf(&PScript::m_chunkDigest), hidden);
    for (PClassDataMember* array : {static_cast<PClassDataMember*>(&chunk32), static_cast<PClassDataMember*>(&chunk64),
                                    static_cast<PClassDataMember*>(&functionNames)})
        array->m_flags |= hidden;
    descriptor.addToNamespace();
}

} // namespace Plinth::PScripting
