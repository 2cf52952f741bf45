#pragma once
// The editor's colour choices counted from the loaded media: an indexed material set offers one
// choice per entry, a colour map one per cell of its first row. A name that is neither counts 0.
#include <cstdint>

#include "game/season/appearance/CharacterEditorModel.h"

namespace Vornak::dov {

class PublishedMaterialSets final : public MaterialSetSource {
public:
    uint32_t getEntryCount(const char* setName) const override;
};

} // namespace Vornak::dov
