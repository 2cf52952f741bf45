#pragma once
// Screenshots: the last rendered frame of the application window saved as an uncompressed 24-bit
// bitmap file. The file image is built in place over the read-back rows, so one buffer serves both.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PFramework {

// The file and information headers in front of the pixel rows.
constexpr uint32_t kBitmapHeaderBytes = 54;

// A row of 3-byte pixels padded to a multiple of 4 bytes.
constexpr uint32_t getBitmapRowBytes(uint32_t width) { return (width * 3 + 3) & ~3u; }
// Header and padded rows: the size of the whole file.
constexpr uint64_t getBitmapFileBytes(uint32_t width, uint32_t height)
{
    return kBitmapHeaderBytes + uint64_t(getBitmapRowBytes(width)) * height;
}

// The buffer holds getBitmapFileBytes bytes, with the read-back image at kBitmapHeaderBytes:
// unpadded rows of red, green, blue bytes, bottom row first. Turns it into the complete file:
// header filled, each pixel blue, green, red, each row padded with zero bytes.
void convertToBitmapFile(uint8_t* buffer, uint32_t width, uint32_t height);

// Reads the back buffer back (the caller has finished the frame) and writes it to the named file.
// 0; PE_OUT_OF_MEMORY when the buffer cannot be had; the context's code when its size query or
// read fails; the stream's code when the file does not open; PE_UNKNOWN_ERROR when writing fails.
// PApplication::screenshot finishes the frame and calls this.
PResult writeBackBufferBitmap(const char* fileName);

} // namespace Plinth::PFramework
