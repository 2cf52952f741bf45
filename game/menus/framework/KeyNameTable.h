#pragma once
// The names of the 96 keyboard keys in the user's keyboard layout, as UTF-8, for the controls help:
// entry i names the input button 28 + i ("Key_A" to "Key_AccentGrave"). The process's table is
// filled once, on first demand, from the operating system's key-name service; a later change of
// layout leaves it as it is.
#include <array>
#include <cstdint>
#include <string>

namespace Vornak::dov {

// Where the names come from: the system's key-name service, or a test's.
class KeyNameSource {
public:
    // The scan code of a Windows virtual-key code; an extended key's carries 0xE0 in its second byte.
    virtual uint32_t scanCodeOf(uint32_t virtualKey) const = 0;
    // The name of the key that a key message's parameter describes, in codePage(); empty for none.
    virtual std::string nameOf(int32_t keyParameter) const = 0;
    // 0 for the ANSI code page.
    virtual uint32_t codePage() const = 0;

protected:
    ~KeyNameSource() = default;
};

class KeyNameTable {
public:
    static constexpr uint32_t kKeyCount = 96;
    static constexpr int32_t kFirstKeyButton = 28;

    // Asks the source for every key's name, in entry order, and marks the table built; a built
    // table stays as it is. A name that is not text of the source's code page is reported and
    // stays empty; a name that begins with a backslash gets a second one.
    void build(const KeyNameSource& source);
    bool isBuilt() const { return mBuilt; }
    // Empty before the table is built; null outside it.
    const char* getName(uint32_t entry) const;
    // The name of an input button; null for a button that is no key.
    const char* nameOfButton(int32_t buttonId) const;

private:
    std::array<std::string, kKeyCount> mNames;
    bool mBuilt = false;
};

// The operating system's names, in the ANSI code page.
const KeyNameSource& systemKeyNames();
// The process's table, built from systemKeyNames() on first demand.
const KeyNameTable& buildKeyNameTable();

} // namespace Vornak::dov
