#include "engine/scripting/PScript.h"

#include <cstring>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth::PScripting {

PLINTH_CLASS_DESCRIPTOR(s_scriptDescriptor, PCompiledClassDescriptor<PScript>("PScript"));

namespace {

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
    constexpr uint32_t hidden = PClassDataMember::HiddenFromScripts;
    // The array classes are named here, at every registration.
    getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>");
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    bindMember<"m_scriptChunk32", &PScript::m_scriptChunk32>(descriptor, hidden);
    bindMember<"m_scriptChunk64", &PScript::m_scriptChunk64>(descriptor, hidden);
    bindMember<"m_functionNames", &PScript::m_functionNames>(descriptor, hidden);
    bindMember<"m_onLoadEntryPoint", &PScript::m_onLoadEntryPoint>(descriptor, hidden);
    bindMember<"m_onUnloadEntryPoint", &PScript::m_onUnloadEntryPoint>(descriptor, hidden);
    bindMember<"m_defaultEntryPoint", &PScript::m_defaultEntryPoint>(descriptor, hidden);
    bindMember<"m_sourceName", &PScript::m_sourceName>(descriptor, hidden);
    bindMember<"m_isPersistent", &PScript::m_isPersistent>(descriptor, hidden);
    bindMember<"m_executionInterval", &PScript::m_executionInterval>(descriptor, hidden);
    bindMember<"m_chunkDigest", &PScript::m_chunkDigest>(descriptor, hidden, getTypeFor<unsigned long long>());
}

} // namespace Plinth::PScripting
