#pragma once
// A UTF-8 name as the UTF-16 text the Windows file calls take, on the stack when it is short.
// For Windows files only.
#include <windows.h>

#include <cstring>

#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PPath.h"

namespace Plinth::PSerialization {

class PWideName {
public:
    // A name that is not valid UTF-8 ends where its conversion stopped.
    explicit PWideName(const char* name)
    {
        const size_t units = strlen(name) + 1;
        m_units = units <= MAX_PATH ? m_local : static_cast<char16_t*>(allocateBytes(units * sizeof(char16_t)));
        if (m_units)
            utf8ToUtf16(name, m_units, m_units + units);
    }
    ~PWideName()
    {
        if (m_units != m_local)
            freeBytes(m_units);
    }
    PWideName(const PWideName&) = delete;
    PWideName& operator=(const PWideName&) = delete;

    // Null when the text could not be allocated.
    WCHAR* get() const { return reinterpret_cast<WCHAR*>(m_units); }

private:
    char16_t m_local[MAX_PATH];
    char16_t* m_units;
};

} // namespace Plinth::PSerialization
