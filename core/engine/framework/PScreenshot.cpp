/*
 * Saves the back buffer as an uncompressed 24-bit bitmap file. One buffer of the final file's size
 * serves throughout: the pixels are read in behind the space for the header, then padded and
 * reordered in place, and the header is filled in last. The device lock is held only while the
 * context is used, not during conversion or file writing.
 */
#include "engine/framework/PScreenshot_local.h"

#include <cstring>
#include <utility>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/framework/PApplication.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PFramework {

namespace {

// Bitmap fields are little-endian: 0x0128 is stored as 0x28, 0x01.
void put16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, uint16_t(value));
    put16(at + 2, uint16_t(value >> 16));
}

} // namespace

void convertToBitmapFile(uint8_t* buffer, uint32_t width, uint32_t height)
{
    const size_t packedRow = size_t(width) * 3;
    // Bitmap rows fill whole groups of four bytes: a width of 5 packs into 15 bytes and is padded
    // to 16.
    const size_t paddedRow = getBitmapRowBytes(width);
    uint8_t* const pixels = buffer + kBitmapHeaderBytes;
    // Padded rows lie at or after their packed places, so moving the top row first never
    // overwrites a row not yet moved.
    for (size_t row = height; row-- > 0;) {
        uint8_t* const target = pixels + row * paddedRow;
        std::memmove(target, pixels + row * packedRow, packedRow);
        // Swaps the first and third byte of each pixel, as bitmaps store blue first.
        for (size_t pixel = 0; pixel < packedRow; pixel += 3)
            std::swap(target[pixel], target[pixel + 2]);
        std::memset(target + packedRow, 0, paddedRow - packedRow);
    }

    // Fields not set below stay 0, among them the compression field, where 0 means plain pixels.
    std::memset(buffer, 0, kBitmapHeaderBytes);
    buffer[0] = 'B';
    buffer[1] = 'M';
    put32(buffer + 10, kBitmapHeaderBytes);
    put32(buffer + 14, 40);
    put32(buffer + 18, width);
    // A positive height means that the first stored row is the bottom of the picture.
    put32(buffer + 22, height);
    put16(buffer + 26, 1);
    put16(buffer + 28, 24);
}

PResult writeBackBufferBitmap(const char* fileName)
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowBytes = 0;
    {
        PRendering::PD3D11ContextLock lock;
        if (const PResult result = PRendering::getD3D11Context().getBackBufferSize(width, height, rowBytes))
            return result;
    }

    const uint64_t fileBytes = getBitmapFileBytes(width, height);
    // The write call takes a 32-bit byte count, so a larger file is refused before anything is
    // allocated.
    if (fileBytes > UINT32_MAX)
        return PE_OUT_OF_MEMORY;
    uint8_t* const buffer = static_cast<uint8_t*>(allocateAligned(size_t(fileBytes), 4));
    if (!buffer)
        return PE_OUT_OF_MEMORY;

    PResult result;
    {
        PRendering::PD3D11ContextLock lock;
        result = PRendering::getD3D11Context().readBackBuffer(buffer + kBitmapHeaderBytes);
    }
    if (result == PE_OK) {
        convertToBitmapFile(buffer, width, height);
        PSerialization::PStreamFileWin32 file;
        result = file.open(fileName, false);
        if (result == PE_OK && !file.write(buffer, uint32_t(fileBytes)))
            result = PE_UNKNOWN_ERROR;
    }
    // Reached by failed reads and writes too, so the buffer is freed on every path after its
    // allocation.
    deallocate(buffer);
    return result;
}

} // namespace Plinth::PFramework
