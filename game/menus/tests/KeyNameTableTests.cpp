/*
 * Drives the key name table through a scripted name source, so that both ends can be checked: the
 * parameters the table sends out, in the order of its entries, and the names it hands back
 * afterwards. The source makes its answer from the parameter itself, so a wrong question shows up
 * as a wrong name. The scripted cases start from a new table, because building a filled one asks
 * nothing. The last case leaves the script and reads the names the system gives for the real
 * keyboard layout.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/menus/framework/KeyNameTable.h"

namespace Vornak::dov {
namespace {

// This flag sits just above the scan code, which nameOf reads from bits 16 to 23. Scan code 0x1D
// asks with 0x1D0000 when plain and with 0x11D0000 when extended.
constexpr int32_t kExtended = 1 << 24;

// Scan codes equal to the virtual-key codes, so that each key's name ("vk0D") tells which code
// the table asked for; some answers are the test's own.
class ScriptedKeyNames final : public KeyNameSource {
public:
    uint32_t scanCodeOf(uint32_t virtualKey) const override
    {
        const auto scripted = mScanCodes.find(virtualKey);
        return scripted != mScanCodes.end() ? scripted->second : virtualKey;
    }
    std::string nameOf(int32_t keyParameter) const override
    {
        // Recorded before the scripted answers are looked up, so that every question counts. The
        // table asks once for each entry in order, which lets the cases use an entry number as an
        // index here.
        mAsked.push_back(keyParameter);
        const auto scripted = mNames.find(keyParameter);
        if (scripted != mNames.end())
            return scripted->second;
        char name[16];
        // The mask drops the extended flag: Left asks with 0x1250000 and is still named "vk25".
        // Two digits are forced, so Enter gives "vk0D".
        std::snprintf(name, sizeof name, "vk%02X", (keyParameter >> 16) & 0xFF);
        return name;
    }
    uint32_t codePage() const override { return mCodePage; }

    std::map<uint32_t, uint32_t> mScanCodes;
    std::map<int32_t, std::string> mNames;
    uint32_t mCodePage = 1252;
    mutable std::vector<int32_t> mAsked;
};

int32_t keyButton(const char* name)
{
    const Plinth::PInputs::PInputKeySemantic* key = Plinth::PInputs::PInputKeySemantic::findByName(name);
    // A misspelt button name becomes -1, for which the table has no name, so the comparison fails
    // instead of a null pointer being followed.
    return key ? key->getValue() : -1;
}

TEST(KeyNameTable, EachInputKeyIsNamedByTheKeyOfItsVirtualKeyCode)
{
    ScriptedKeyNames source;
    KeyNameTable table;
    EXPECT_FALSE(table.isBuilt());
    // An entry that is not built yet is an empty text; null is kept for an index outside the
    // table.
    EXPECT_STREQ(table.getName(0), "");
    table.build(source);
    EXPECT_TRUE(table.isBuilt());
    ASSERT_EQ(source.mAsked.size(), KeyNameTable::kKeyCount);
    // Zero comes after the other digits, as on the keyboard: Key_1 is entry 26 and Key_0 entry 35,
    // and on the numeric pad 73 and 82.
    const struct {
        const char* button;
        uint32_t entry;
        const char* name;
    } cases[] = {
        {"Key_A", 0, "vk41"},          {"Key_Z", 25, "vk5A"},         {"Key_1", 26, "vk31"},
        {"Key_0", 35, "vk30"},         {"Key_Escape", 36, "vk1B"},    {"Key_F1", 37, "vk70"},
        {"Key_F12", 48, "vk7B"},       {"Key_Enter", 49, "vk0D"},     {"Key_Space", 52, "vk20"},
        {"Key_Minus", 53, "vkBD"},     {"Key_Backslash", 57, "vkDC"}, {"Key_Slash", 62, "vkBF"},
        {"Key_Left", 63, "vk25"},      {"Key_Down", 66, "vk28"},      {"Key_PageUp", 69, "vk21"},
        {"Key_Delete", 72, "vk2E"},    {"Key_Numpad_1", 73, "vk61"},  {"Key_Numpad_0", 82, "vk60"},
        {"Key_Numpad_Slash", 83, "vk6F"}, {"Key_Numpad_Plus", 86, "vk6B"},
        // The numeric pad's Enter asks for the main Enter's name.
        {"Key_Numpad_Enter", 87, "vk0D"}, {"Key_Numpad_Period", 88, "vk6E"},
        {"Key_Left_Control", 89, "vkA2"}, {"Key_Right_Alt", 94, "vkA5"}, {"Key_AccentGrave", 95, "vkC0"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(table.getName(c.entry), c.name) << c.button;
        // A button's value is not its entry number: entry 0 is a letter, while button 0 has no
        // name at all.
        EXPECT_STREQ(table.nameOfButton(keyButton(c.button)), c.name) << c.button;
    }
    // Buttons around the keys are no keys.
    for (const int32_t button : {-1, 0, 27, 124, 0x7FFFFFFF})
        EXPECT_EQ(table.nameOfButton(button), nullptr) << button;
    EXPECT_EQ(table.getName(KeyNameTable::kKeyCount), nullptr);
}

TEST(KeyNameTable, TheCursorBlockAndTheDivideKeyAskForTheirExtendedNames)
{
    ScriptedKeyNames source;
    // Right Control's scan code carries the extended prefix, which the parameter leaves out.
    source.mScanCodes[0xA3] = 0xE01D;
    // Makes the scan code of A differ from its virtual-key code, so that a parameter built from
    // 0x41 itself would be noticed.
    source.mScanCodes[0x41] = 0x1E;
    KeyNameTable table;
    table.build(source);
    ASSERT_EQ(source.mAsked.size(), KeyNameTable::kKeyCount);
    for (uint32_t entry = 0; entry < KeyNameTable::kKeyCount; ++entry) {
        // Entries 63 to 72 run from Left to Delete, 83 is the numeric pad's divide key and 92 is
        // Right Control.
        const bool extended = (entry >= 63 && entry <= 72) || entry == 83 || entry == 92;
        EXPECT_EQ((source.mAsked[entry] & kExtended) != 0, extended) << entry;
        EXPECT_EQ(source.mAsked[entry] & 0xFFFF, 0) << entry;
    }
    EXPECT_EQ(source.mAsked[0], 0x1E << 16);
    // Shifting the whole 0xE01D would give 0xE01D0000, with bit 24 clear and higher bits set. The
    // prefix has to become the flag, and only 0x1D the scan code: 0x11D0000.
    EXPECT_EQ(source.mAsked[92], kExtended | 0x1D << 16);
    EXPECT_EQ(source.mAsked[63], kExtended | 0x25 << 16);
}

TEST(KeyNameTable, NamesBecomeUtf8AndALeadingBackslashIsDoubled)
{
    // The byte 0xC4 is U+00C4 in code page 1252 and U+0414 in 1251, hence the two different UTF-8
    // results. Only a backslash in the first place is doubled; one further on stays single.
    const struct {
        const char* name;
        uint32_t codePage;
        std::string answer;
        std::string stored;
    } cases[] = {
        {"a letter of the Western code page", 1252, "\xC4", "\xC3\x84"},
        {"the same byte in the Cyrillic one", 1251, "\xC4", "\xD0\x94"},
        {"a name with a non-ASCII letter", 1252, "\xC5ngstr\xF6m", "\xC3\x85ngstr\xC3\xB6m"},
        {"a single backslash", 1252, "\\", "\\\\"},
        {"a backslash first", 1252, "\\ |", "\\\\ |"},
        {"a backslash later", 1252, "| \\", "| \\"},
        {"no name", 1252, "", ""},
    };
    // The scripted name is found by the exact parameter, so this must match what the table asks
    // for entry 57: the scan code alone, without the extended flag.
    constexpr int32_t kBackslashKey = 0xDC << 16;
    for (const auto& c : cases) {
        ScriptedKeyNames source;
        source.mCodePage = c.codePage;
        source.mNames[kBackslashKey] = c.answer;
        KeyNameTable table;
        Plinth::Testing::CapturingSink reports;
        table.build(source);
        EXPECT_EQ(table.getName(57), c.stored) << c.name;
        EXPECT_STREQ(table.getName(56), "vkDD") << c.name;
        EXPECT_TRUE(reports.m_lines.empty()) << c.name;
    }
}

TEST(KeyNameTable, ANameThatIsNoTextOfItsCodePageIsReportedAndStaysEmpty)
{
    ScriptedKeyNames source;
    source.mCodePage = 65001;
    // In UTF-8, which is code page 65001, 0xC4 opens a two-byte sequence. With nothing after it
    // the text is invalid.
    source.mNames[0x41 << 16] = "\xC4";
    KeyNameTable table;
    Plinth::Testing::CapturingSink reports;
    table.build(source);
    EXPECT_STREQ(table.getName(0), "");
    // One bad name does not stop the build: the next entry is still filled.
    EXPECT_STREQ(table.getName(1), "vk42");
    ASSERT_EQ(reports.m_lines.size(), 1u);
    EXPECT_EQ(reports.m_lines[0].channel, 3);
    // The report numbers keys differently from the entries: A is entry 0 but key 28.
    EXPECT_EQ(reports.m_lines[0].text, "The name of key 28 is no text of code page 65001\n");
}

TEST(KeyNameTable, ABuiltTableKeepsItsNames)
{
    ScriptedKeyNames first;
    KeyNameTable table;
    table.build(first);
    ScriptedKeyNames second;
    // A different name for A, so that a second build that overwrote the first would show.
    second.mNames[0x41 << 16] = "other";
    table.build(second);
    EXPECT_TRUE(second.mAsked.empty());
    EXPECT_STREQ(table.getName(0), "vk41");
}

// The test desktop's keyboard has the US layout.
TEST(KeyNameTable, TheSystemNamesTheKeysOfTheKeyboardLayout)
{
    const KeyNameTable& table = buildKeyNameTable();
    EXPECT_TRUE(table.isBuilt());
    // Repeated calls return the same table, so a reference to it can be kept.
    EXPECT_EQ(&buildKeyNameTable(), &table);
    EXPECT_STREQ(table.getName(0), "A");
    EXPECT_STREQ(table.getName(52), "space");
    EXPECT_STRNE(table.getName(49), "");
    EXPECT_STREQ(table.getName(87), table.getName(49));
    // The cursor block and the divide key share their scan codes with the numeric pad: only the
    // extended names are theirs.
    for (uint32_t entry = 63; entry <= 72; ++entry) {
        EXPECT_STRNE(table.getName(entry), "") << entry;
        EXPECT_STRNE(table.getName(entry), table.getName(73 + (entry - 63) % 10)) << entry;
    }
    EXPECT_STREQ(table.getName(63), "Left");
    // Both keys have scan code 0x35 and differ only by the extended prefix. Without the flag the
    // divide key would get the main slash key's name.
    EXPECT_STRNE(table.getName(83), table.getName(62));
    EXPECT_STREQ(table.getName(57), "\\\\");
}

} // namespace
} // namespace Vornak::dov
