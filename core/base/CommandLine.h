#pragma once
// The program's arguments as owned strings, the program's own path first, and the developer
// options among them: an option word is a dash followed by the option's name ("-log"), and the
// value words after it are its values ("-log 3"). A value word is anything that is not an option
// word: a missing text, a text shorter than two characters, or one that does not begin with "-".
// Values are converted anew by each query.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"

namespace Vornak {

class CommandLine : public Plinth::PArray<Plinth::PString> {
public:
    CommandLine() = default;
    // An argument that cannot be copied is kept as a missing text.
    CommandLine(int32_t argumentCount, const char* const* arguments);

    // The first option word, from index 0 up, whose name equals `name` exactly.
    bool findOption(const char* name, uint32_t& index) const;
    bool hasOption(const char* name) const;
    bool isValue(uint32_t index) const;

    // The value word right after the option: atoi, atof or a copy of its text. False, with `out`
    // unchanged, when the option is missing or no value word follows it.
    bool getIntOption(const char* name, int32_t& out) const;
    bool getFloatOption(const char* name, float& out) const;
    bool getStringOption(const char* name, Plinth::PString& out) const;
    // The value word `k` places after the first value position of the option.
    bool getOptionValue(const char* name, uint32_t k, Plinth::PString& out) const;
    // The entry after `index`, whatever it is.
    bool getArgumentAfter(uint32_t index, Plinth::PString& out) const;

private:
    // The text of value word `k` after the option; false when the option or the value is missing.
    bool findValue(const char* name, uint32_t k, const char*& text) const;
};

} // namespace Vornak
