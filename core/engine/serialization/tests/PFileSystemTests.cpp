/*
 * Exercises folder creation, file creation, whole-stream reading and error text against a
 * temporary folder and in-memory readers. The stream checks feed the same patterned bytes through
 * a reader that knows its size and one that does not, so both ways of gathering bytes must agree.
 * They also hold apart the two forms of readWholeStream, which count a terminating zero
 * differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testsupport/FileTestHelpers.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PStreamFile.h"
#include "engine/serialization/PStreamMemory.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using Plinth::Testing::TemporaryFolder;

namespace {

// A memory reader that does not tell its size, as a stream of unknown length.
class UnsizedReader : public PStreamReaderMemory {
public:
    // The size is overwritten only after the base constructor has taken the real byte count, so
    // reading still ends where the data ends.
    UnsizedReader(const void* data, uint32_t byteCount) : PStreamReaderMemory(data, byteCount) { m_size = -1; }
};

std::vector<uint8_t> pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Values run from 1 to 253 and never 0, so a terminating zero cannot be mistaken for content:
    // bytes[252] is 253 and bytes[253] is 1 again.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i % 253 + 1);
    return bytes;
}

} // namespace

TEST(PFileSystem, CreateDirectoryPathMakesTheMissingFolders)
{
    TemporaryFolder folder;
    const std::string logs = folder / "game/logs\\today";
    EXPECT_EQ(createDirectoryPath(logs.c_str(), false), PE_FILE_NOT_FOUND);
    // The failed lookup must not leave even the first folder of the path behind.
    EXPECT_FALSE(Testing::isDirectory(folder / "game"));
    EXPECT_EQ(createDirectoryPath(logs.c_str(), true), PE_OK);
    EXPECT_TRUE(Testing::isDirectory(folder / "game\\logs\\today"));
    EXPECT_EQ(createDirectoryPath(logs.c_str(), false), PE_OK);
    EXPECT_EQ(createDirectoryPath((folder / "game//logs/").c_str(), false), PE_OK);

    // A plain file stands where a folder is needed, so creation fails although it was asked for.
    Testing::writeWholeFile(folder / "game\\file", "x");
    EXPECT_EQ(createDirectoryPath((folder / "game\\file\\below").c_str(), true), PE_UNKNOWN_ERROR);

    EXPECT_EQ(createDirectoryPath("plinth_no_such_folder_here", true), PE_INVALID_ARGUMENT);
    EXPECT_EQ(createDirectoryPath(nullptr, true), PE_NULL_POINTER);
}

TEST(PFileSystem, CreateEmptyFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "empty.txt";
    Testing::writeWholeFile(path, "old contents");
    EXPECT_TRUE(createEmptyFile(path.c_str()));
    EXPECT_EQ(Testing::fileSize(path), 0);
    const std::string fresh = folder / "fresh.txt";
    EXPECT_TRUE(createEmptyFile(fresh.c_str()));
    EXPECT_EQ(Testing::fileSize(fresh), 0);
    EXPECT_FALSE(createEmptyFile((folder / "missing\\x.txt").c_str()));
    EXPECT_FALSE(createEmptyFile(nullptr));
}

TEST(PFileSystem, ReadWholeStreamOfKnownAndUnknownSize)
{
    const std::vector<uint8_t> bytes = pattern(5000);
    for (const bool sized : {true, false}) {
        for (const bool terminated : {true, false}) {
            PStreamReaderMemory known(bytes.data(), uint32_t(bytes.size()));
            UnsizedReader unknown(bytes.data(), uint32_t(bytes.size()));
            PStreamReader& stream = sized ? static_cast<PStreamReader&>(known) : unknown;
            // Reading starts at the stream's position, not its beginning: 5000 - 10 leaves 4990
            // bytes.
            stream.skipBlock(10);
            uint32_t count = 0;
            uint8_t* block = readWholeStream(stream, count, terminated);
            ASSERT_NE(block, nullptr);
            ASSERT_EQ(count, 4990u);
            EXPECT_TRUE(std::equal(block, block + count, bytes.begin() + 10));
            // The block form writes the zero behind the counted bytes, so count stays 4990 either
            // way.
            if (terminated) {
                EXPECT_EQ(block[count], 0);
            }
            // The caller owns the returned block and must free it on each pass.
            freeBytes(block);

            stream.rewind();
            PArray<uint8_t> array;
            ASSERT_EQ(readWholeStream(stream, array, terminated), PE_OK);
            // Unlike the block form, the array form counts the terminator: 5001 elements with it,
            // 5000 without.
            ASSERT_EQ(array.getCount(), 5000u + (terminated ? 1 : 0));
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), array.getElements()));
        }
    }
    PStreamReaderMemory empty(bytes.data(), 0);
    PArray<uint8_t> array;
    ASSERT_EQ(readWholeStream(empty, array, false), PE_OK);
    EXPECT_EQ(array.getCount(), 0u);
    // With nothing to read, the terminator alone still makes an array of one element.
    ASSERT_EQ(readWholeStream(empty, array, true), PE_OK);
    ASSERT_EQ(array.getCount(), 1u);
    EXPECT_EQ(array[0], 0);
}

TEST(PFileSystem, ReadWholeFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "config.txt";
    Testing::writeWholeFile(path, "first line\nsecond line\n");
    PStreamReaderFile reader(path.c_str());
    PArray<uint8_t> text;
    ASSERT_EQ(readWholeStream(reader, text, true), PE_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(text.getElements()), "first line\nsecond line\n");
}

TEST(PFileSystem, LastErrorText)
{
    PString text;
    Testing::setLastPlatformError(2);
    ASSERT_EQ(lastErrorText(text), PE_OK);
    ASSERT_NE(text.getText(), nullptr);
    EXPECT_NE(std::string(text.getText()).find("not found"), std::string::npos) << text.getText();
    EXPECT_LE(strlen(text.getText()), 255u);
    Testing::setLastPlatformError(0);
    // Error 0 has no text, and the message left by the previous call must be cleared to null.
    ASSERT_EQ(lastErrorText(text), PE_OK);
    EXPECT_EQ(text.getText(), nullptr);
}
