#include "game/menus/framework/KeyNameTable.h"

#include <windows.h>

#include <iterator>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/text/PWideText_win32.h"

namespace Vornak::dov {

namespace {

// The Windows virtual-key code of every entry, in the order of the input buttons.
constexpr uint8_t kVirtualKeys[] = {
    // A to Z
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53,
    0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A,
    // 1 to 9, 0
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30,
    // Escape, F1 to F12
    VK_ESCAPE, VK_F1, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_RETURN, VK_BACK, VK_TAB, VK_SPACE,
    // minus, equals, brackets, backslash, semicolon, apostrophe, comma, period, slash
    VK_OEM_MINUS, VK_OEM_PLUS, VK_OEM_4, VK_OEM_6, VK_OEM_5, VK_OEM_1, VK_OEM_7, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2,
    VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_INSERT, VK_DELETE,
    VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6, VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9,
    VK_NUMPAD0, VK_DIVIDE, VK_MULTIPLY, VK_SUBTRACT, VK_ADD,
    // The numeric pad's Enter has the main Enter's code.
    VK_RETURN, VK_DECIMAL,
    VK_LCONTROL, VK_LSHIFT, VK_LMENU, VK_RCONTROL, VK_RSHIFT, VK_RMENU,
    VK_OEM_3,
};
static_assert(std::size(kVirtualKeys) == KeyNameTable::kKeyCount);

// The cursor block shares its scan codes with the numeric pad, the pad's divide key with the slash:
// only the extended bit asks for their own names.
bool isExtendedKey(uint32_t virtualKey, uint32_t scanCode)
{
    if (((scanCode >> 8) & 0xFF) == 0xE0)
        return true;
    return (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) || virtualKey == VK_INSERT || virtualKey == VK_DELETE ||
           virtualKey == VK_DIVIDE;
}

// The UTF-8 form of a text of the code page; false when it is not text of that code page.
bool convertToUtf8(const std::string& text, uint32_t codePage, std::string& utf8)
{
    utf8.clear();
    if (text.empty())
        return true;
    char16_t wide[64];
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.c_str(), -1,
                                          Plinth::asWide(wide), int(std::size(wide)));
    if (units <= 0)
        return false;
    // Every UTF-16 unit takes at most three bytes of UTF-8.
    char bytes[3 * std::size(wide)];
    if (Plinth::copyAsUtf8(wide, bytes, sizeof bytes) != Plinth::PE_OK)
        return false;
    utf8 = bytes;
    return true;
}

class SystemKeyNames final : public KeyNameSource {
public:
    uint32_t scanCodeOf(uint32_t virtualKey) const override
    {
        return MapVirtualKeyExA(virtualKey, MAPVK_VK_TO_VSC_EX, nullptr);
    }
    std::string nameOf(int32_t keyParameter) const override
    {
        char name[16] = "";
        GetKeyNameTextA(keyParameter, name, sizeof name);
        return name;
    }
    uint32_t codePage() const override { return CP_ACP; }
};

} // namespace

void KeyNameTable::build(const KeyNameSource& source)
{
    if (mBuilt)
        return;
    for (uint32_t entry = 0; entry < kKeyCount; ++entry) {
        const uint32_t virtualKey = kVirtualKeys[entry];
        const uint32_t scanCode = source.scanCodeOf(virtualKey);
        const int32_t keyParameter = int32_t((isExtendedKey(virtualKey, scanCode) ? 1u << 24 : 0u) |
                                             ((scanCode & 0xFF) << 16));
        std::string& name = mNames[entry];
        if (!convertToUtf8(source.nameOf(keyParameter), source.codePage(), name))
            Plinth::PError::report(Plinth::PChannel::Error, "The name of key %d is no text of code page %u\n",
                                   kFirstKeyButton + int32_t(entry), source.codePage());
        // A lone backslash would escape what follows it in the help's markup.
        if (!name.empty() && name.front() == '\\')
            name.insert(name.begin(), '\\');
    }
    mBuilt = true;
}

const char* KeyNameTable::getName(uint32_t entry) const
{
    return entry < kKeyCount ? mNames[entry].c_str() : nullptr;
}

const char* KeyNameTable::nameOfButton(int32_t buttonId) const
{
    const int64_t entry = int64_t(buttonId) - kFirstKeyButton;
    return entry >= 0 && entry < int64_t(kKeyCount) ? mNames[uint32_t(entry)].c_str() : nullptr;
}

const KeyNameSource& systemKeyNames()
{
    static const SystemKeyNames names;
    return names;
}

const KeyNameTable& buildKeyNameTable()
{
    static KeyNameTable table;
    table.build(systemKeyNames());
    return table;
}

} // namespace Vornak::dov
