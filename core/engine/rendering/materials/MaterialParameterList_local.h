#pragma once
// Four-float parameters of several materials written as one: the highlight colour of a player's or
// a presentation's materials. Each entry names a material's parameter buffer and one of its
// parameter definitions; both must outlive the list.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {

class PParameterBufferBase;
class PShaderParameterDefinition;

class MaterialParameterList {
public:
    struct Entry {
        PParameterBufferBase* m_buffer;
        const PShaderParameterDefinition* m_parameter;
    };

    PResult add(PParameterBufferBase& buffer, const PShaderParameterDefinition& parameter)
    {
        return m_entries.append(Entry{&buffer, &parameter});
    }
    uint32_t getCount() const { return m_entries.getCount(); }

    // Writes (x, y, z, 0.33 with the flag, else 0) into every entry, in order; an entry whose slot
    // does not fit its buffer is skipped.
    void setVector4(float x, float y, float z, bool flag);

private:
    PArray<Entry> m_entries;
};

} // namespace Plinth::PRendering
