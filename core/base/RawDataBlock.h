#pragma once
// An asset holding an uninterpreted block of bytes: stored in clusters like any reflected object
// (its one member is the byte array), loaded from files, or wrapped around bytes it borrows.
// The block owns its bytes unless they are borrowed (bit 31 of the array's count word); a copy
// always owns its bytes. The GUI layer's resources derive from it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PSerialization {
class PStreamReader;
}

namespace Vornak {

class RawDataBlock : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(RawDataBlock);

    RawDataBlock() = default;
    // Deep copies; a copy whose storage cannot be had is empty.
    RawDataBlock(const RawDataBlock& other);
    RawDataBlock& operator=(const RawDataBlock& other);
    virtual ~RawDataBlock();

    // Releases the bytes, then owns `size` new bytes of undefined contents; the block stays empty
    // for a size of 0 or when the storage cannot be had.
    void allocate(uint32_t size);
    // Frees owned bytes; the block is empty afterwards in every case.
    void release();
    // Releases the bytes, then wraps the given ones without owning them; a negative size leaves
    // the block empty. Always PE_OK.
    Plinth::PResult borrow(void* bytes, int32_t size);

    // The whole file: PE_FILE_NOT_FOUND (block untouched) when it cannot be opened, PE_CORRUPT_DATA
    // (block empty) when fewer bytes arrive than the file holds.
    Plinth::PResult loadFromFile(const char* path);
    // The rest of an open stream, which stays open: PE_CORRUPT_DATA (block empty) when fewer bytes
    // arrive, PE_INSUFFICIENT_INFORMATION (block empty) when the stream does not know its size.
    Plinth::PResult loadFromStream(Plinth::PSerialization::PStreamReader& stream);

    uint32_t getSize() const { return mData.getCount(); }
    unsigned char* getBytes() const { return mData.getElements(); }
    bool isBorrowed() const { return mData.isBorrowed(); }

    static void reflectRegister();

    Plinth::PArray<unsigned char> mData;

private:
    // Reads `size` bytes into new owned storage; PE_OUT_OF_MEMORY or PE_CORRUPT_DATA leave the
    // block empty.
    Plinth::PResult readBytes(Plinth::PSerialization::PStreamReader& stream, uint32_t size);
};

} // namespace Vornak

