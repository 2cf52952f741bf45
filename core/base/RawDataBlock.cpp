#include "base/RawDataBlock.h"

#include "engine/serialization/PStreamFile.h"

namespace Vornak {

using Plinth::PResult;
using Plinth::PSerialization::PStreamReader;

RawDataBlock::RawDataBlock(const RawDataBlock& other) : Plinth::PBase(), mData(other.mData) {}

RawDataBlock& RawDataBlock::operator=(const RawDataBlock& other)
{
    if (this != &other) {
        // Released first, so that a copy that cannot be allocated leaves the block empty rather
        // than holding the old bytes.
        release();
        mData = other.mData;
    }
    return *this;
}

RawDataBlock::~RawDataBlock() { release(); }

void RawDataBlock::allocate(uint32_t size)
{
    release();
    mData.resize(size);
}

void RawDataBlock::release()
{
    // Borrowed bytes are only forgotten.
    mData.resize(0);
}

PResult RawDataBlock::borrow(void* bytes, int32_t size)
{
    release();
    if (size >= 0)
        mData.setBorrowedStorage(static_cast<unsigned char*>(bytes), size);
    return Plinth::PE_OK;
}

PResult RawDataBlock::loadFromFile(const char* path)
{
    Plinth::PSerialization::PStreamReaderFile stream(path);
    if (!stream.isOpen())
        return Plinth::PE_FILE_NOT_FOUND;
    // The file knows its size even when it is empty, where the stream reports none.
    const uint32_t fileSize = stream.getFileSize();
    const PResult result = readBytes(stream, fileSize > stream.getPosition() ? fileSize - stream.getPosition() : 0);
    if (result == Plinth::PE_OK)
        stream.close();
    return result;
}

PResult RawDataBlock::loadFromStream(PStreamReader& stream)
{
    if (stream.getSize() < 0) {
        release();
        return Plinth::PE_INSUFFICIENT_INFORMATION;
    }
    const uint32_t size = uint32_t(stream.getSize());
    return readBytes(stream, size > stream.getPosition() ? size - stream.getPosition() : 0);
}

PResult RawDataBlock::readBytes(PStreamReader& stream, uint32_t size)
{
    allocate(size);
    if (getSize() != size)
        return Plinth::PE_OUT_OF_MEMORY;
    if (stream.readBlock(getBytes(), size) != size) {
        release();
        return Plinth::PE_CORRUPT_DATA;
    }
    return Plinth::PE_OK;
}

} // namespace Vornak
