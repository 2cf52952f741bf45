/*
 * XORs a block of bytes with a repeating text key into a second block, after sizing that block to
 * match.
 */
#include "base/ByteScrambler.h"

#include <cstring>

namespace Vornak {

Plinth::PResult scrambleBytes(const RawDataBlock& source, RawDataBlock& destination, const Plinth::PString& key)
{
    // Reallocating the destination would drop the source's bytes before they are read.
    if (&source == &destination)
        return Plinth::PE_INVALID_ARGUMENT;
    const uint32_t count = source.getSize();
    destination.allocate(count);
    if (destination.getSize() != count)
        return Plinth::PE_OUT_OF_MEMORY;
    const char* keyText = key.getText();
    // Tested after the allocation, so a bad key still resizes the destination. It also keeps
    // keyLength above zero for the modulo below.
    if (!keyText || !*keyText)
        return Plinth::PE_INVALID_ARGUMENT;
    const size_t keyLength = strlen(keyText);
    const unsigned char* input = source.getBytes();
    unsigned char* output = destination.getBytes();
    // With the key "ab", bytes 0 and 2 use 'a' and byte 1 uses 'b'.
    for (uint32_t index = 0; index < count; ++index)
        output[index] = static_cast<unsigned char>(keyText[index % keyLength]) ^ input[index];
    return Plinth::PE_OK;
}

} // namespace Vornak
