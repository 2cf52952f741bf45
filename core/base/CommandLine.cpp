/*
 * Searches the stored words for an option and converts the word that follows it. The typed getters
 * all end in findValue, which locates the option and then tests the wanted position, so they share
 * one rule for what a value is. Queries leave the list unchanged.
 */
#include "base/CommandLine.h"

#include <cstdlib>
#include <cstring>

namespace Vornak {

namespace {

// "-log" and "-5" are option words; "-", "5", an empty text and null are not.
bool isOptionWord(const char* text) { return text && text[0] == '-' && text[1] != '\0'; }

} // namespace

CommandLine::CommandLine(int32_t argumentCount, const char* const* arguments)
{
    for (int32_t index = 0; index < argumentCount; ++index) {
        Plinth::PString argument;
        // A failed copy does not skip the append, so the words after it keep their positions.
        argument.set(arguments[index]);
        append(argument);
    }
}

bool CommandLine::findOption(const char* name, uint32_t& index) const
{
    if (!name)
        return false;
    for (uint32_t entry = 0; entry < getCount(); ++entry) {
        const char* text = (*this)[entry].getText();
        // The name is given without its dash: "log" matches "-log", while "-log" would match only
        // "--log".
        if (isOptionWord(text) && strcmp(text + 1, name) == 0) {
            index = entry;
            return true;
        }
    }
    return false;
}

bool CommandLine::hasOption(const char* name) const
{
    uint32_t index;
    return findOption(name, index);
}

bool CommandLine::isValue(uint32_t index) const
{
    return index < getCount() && !isOptionWord((*this)[index].getText());
}

bool CommandLine::findValue(const char* name, uint32_t k, const char*& text) const
{
    uint32_t index;
    if (!findOption(name, index))
        return false;
    // Added in 64 bits because k may be large: with index 3 and k 0xFFFFFFFF, a 32-bit sum would
    // wrap round to 3, the option itself.
    const uint64_t valueIndex = uint64_t(index) + 1 + k;
    if (valueIndex >= getCount() || !isValue(uint32_t(valueIndex)))
        return false;
    text = (*this)[uint32_t(valueIndex)].getText();
    return true;
}

bool CommandLine::getIntOption(const char* name, int32_t& out) const
{
    const char* text;
    if (!findValue(name, 0, text))
        return false;
    // A missing text counts as a value word, so it gets here as null and yields 0 with a true
    // answer.
    out = text ? atoi(text) : 0;
    return true;
}

bool CommandLine::getFloatOption(const char* name, float& out) const
{
    const char* text;
    if (!findValue(name, 0, text))
        return false;
    out = text ? float(atof(text)) : 0.0f;
    return true;
}

bool CommandLine::getStringOption(const char* name, Plinth::PString& out) const
{
    return getOptionValue(name, 0, out);
}

bool CommandLine::getOptionValue(const char* name, uint32_t k, Plinth::PString& out) const
{
    const char* text;
    return findValue(name, k, text) && out.set(text) == Plinth::PE_OK;
}

bool CommandLine::getArgumentAfter(uint32_t index, Plinth::PString& out) const
{
    if (uint64_t(index) + 1 >= getCount())
        return false;
    return out.set((*this)[index + 1].getText()) == Plinth::PE_OK;
}

} // namespace Vornak
