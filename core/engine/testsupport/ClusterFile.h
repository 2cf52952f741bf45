#pragma once
// A test's view of the bytes of a native-order cluster file: the positions of its sections and of
// the entries of its packed namespace, and word access for reading and patching them.
#include <cstdint>
#include <cstring>
#include <string>

namespace Plinth::Testing {

class ClusterFile {
public:
    explicit ClusterFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    // Never reads past the end of the file: missing bytes read as zero.
    uint32_t word(size_t at) const
    {
        uint32_t value = 0;
        if (at < m_bytes.size())
            m_bytes.copy(reinterpret_cast<char*>(&value), sizeof value, at);
        return value;
    }
    void setWord(size_t at, uint32_t value) { memcpy(m_bytes.data() + at, &value, sizeof value); }

    // Header fields by byte offset.
    uint32_t headerWord(size_t offset) const { return word(offset); }
    size_t headerSize() const { return word(4); }
    size_t namespaceAt() const { return headerSize(); }
    uint32_t namespaceSize() const { return word(8); }
    uint32_t typeCount() const { return word(namespaceAt() + 8); }
    uint32_t classCount() const { return word(namespaceAt() + 12); }
    uint32_t memberCount() const { return word(namespaceAt() + 16); }
    size_t typeTableAt() const { return namespaceAt() + 32; }
    size_t classTableAt() const { return typeTableAt() + 4 * size_t(typeCount()); }
    size_t memberTableAt() const { return classTableAt() + 36 * size_t(classCount()); }
    size_t stringsAt() const { return memberTableAt() + 24 * size_t(memberCount()); }
    const char* string(uint32_t offset) const { return m_bytes.data() + stringsAt() + offset; }

    // Class entries count from 1; 0 when no class has the name.
    uint32_t classNumber(const char* name) const
    {
        for (uint32_t i = 1; i <= classCount(); ++i) {
            if (strcmp(string(word(classEntryAt(i) + 8)), name) == 0)
                return i;
        }
        return 0;
    }
    size_t classEntryAt(uint32_t number) const { return classTableAt() + 36 * size_t(number - 1); }
    uint32_t firstMemberOf(uint32_t number) const
    {
        uint32_t first = 0;
        for (uint32_t i = 1; i < number; ++i)
            first += word(classEntryAt(i) + 12);
        return first;
    }
    size_t memberEntryAt(uint32_t index) const { return memberTableAt() + 24 * size_t(index); }
    // The member entry of a class's member by name.
    size_t memberEntryOf(const char* className, const char* memberName) const
    {
        const uint32_t number = classNumber(className);
        const uint32_t first = firstMemberOf(number);
        for (uint32_t i = 0; i < word(classEntryAt(number) + 12); ++i) {
            if (strcmp(string(word(memberEntryAt(first + i))), memberName) == 0)
                return memberEntryAt(first + i);
        }
        return 0;
    }

    size_t listHeadersAt() const { return namespaceAt() + namespaceSize(); }
    uint32_t listCount() const { return word(16); }
    size_t listHeaderAt(uint32_t index) const { return listHeadersAt() + 36 * size_t(index); }
    size_t objectDataAt() const { return listHeaderAt(listCount()); }
    // The start of list `index`'s data in the object data section.
    size_t listDataAt(uint32_t index) const
    {
        size_t at = objectDataAt();
        for (uint32_t i = 0; i < index; ++i)
            at += word(listHeaderAt(i) + 8);
        return at;
    }
    size_t userFixupDataAt() const { return objectDataAt() + word(56); }
    size_t userFixupsAt() const { return userFixupDataAt() + word(52); }
    size_t headerCountsAt() const { return userFixupsAt() + 12 * size_t(word(48)); }
    size_t childRecordsAt() const { return headerCountsAt() + 4 * size_t(word(60)); }
    size_t pointerArrayFixupsAt() const { return childRecordsAt() + 16 * size_t(word(64)); }
    size_t pointerFixupsAt() const { return pointerArrayFixupsAt() + word(36); }
    size_t arrayFixupsAt() const { return pointerFixupsAt() + word(28); }
    size_t endAt() const { return arrayFixupsAt() + word(20); }

    std::string m_bytes;
};

} // namespace Plinth::Testing
