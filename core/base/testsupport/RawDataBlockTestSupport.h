#pragma once
// A data block's bytes as a string, for comparing blocks with expected bytes.
#include <string>

#include "base/RawDataBlock.h"

namespace Vornak::Testing {

inline std::string contents(const RawDataBlock& block)
{
    return std::string(reinterpret_cast<const char*>(block.getBytes()), block.getSize());
}

} // namespace Vornak::Testing
