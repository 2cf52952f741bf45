/*
 * Runs the file reader and writer against real files in a temporary folder: reading, skipping,
 * reopening, cutting, sharing with other openers and the status left by failures. Once a file is
 * changed from outside, the reader delivers nothing more until a rewind opens it anew. The writer
 * goes over an existing file from its start and cuts it where writing stopped. An explicit open or
 * a rewind records its outcome in the status, while construction leaves PE_ACCESS_DENIED whether
 * it succeeded or not, so isOpen() is what tells.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "engine/testsupport/FileTestHelpers.h"
#include "engine/serialization/PStreamFile.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using Plinth::Testing::TemporaryFolder;

namespace {

// Caps the size of files this process writes, so that a write past the cap is cut short: the
// platform then reports success with fewer bytes written. Tests run on Wine, whose file writes
// reach the host system's write calls.
class FileSizeCap {
public:
    // The limit holds for the whole process, so other files written while a cap is alive fall
    // under it too.
    explicit FileSizeCap(rlim_t bytes)
    {
        // By default this signal, sent for a write past the limit, ends the process. It is ignored
        // before the limit drops, and the destructor lifts the limit before it restores the
        // handler, so no capped write meets the default action.
        m_previousSignal = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit capped = m_previous;
        // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
        // again, so the destructor could not restore that one.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousSignal);
    }

private:
    rlimit m_previous;
    void (*m_previousSignal)(int);
};

std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    // The letters repeat every 26 bytes, so a letter tells the offset within a run: byte 0 and
    // byte 26 are both 'a'.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

TEST(PStreamReaderFile, ReadsSkipsAndSizesAFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.bin";
    Testing::writeWholeFile(path, pattern(100));

    PStreamReaderFile reader(path.c_str());
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.getSize(), 100);
    EXPECT_EQ(reader.getFileSize(), 100u);
    EXPECT_EQ(reader.getStatus(), PE_ACCESS_DENIED);
    EXPECT_STREQ(reader.getName(), path.c_str());

    char out[8] = {};
    EXPECT_EQ(reader.readBlock(out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "abc");
    // 3 bytes read and 23 skipped lead to offset 26, where the pattern starts over, hence "ab".
    EXPECT_EQ(reader.skipBlock(23), 23u);
    EXPECT_EQ(reader.readBlock(out, 2), 2u);
    EXPECT_EQ(std::string(out, 2), "ab");
    EXPECT_EQ(reader.getPosition(), 28u);
    // Raw operations leave the position alone.
    EXPECT_EQ(reader.readRaw(out, 1), 1u);
    EXPECT_EQ(reader.getPosition(), 28u);
    // Nothing is skipped past the end.
    EXPECT_EQ(reader.skipBlock(1000), 0u);
    // The raw read moved the file on to offset 29 while the position stayed at 28, so 71 bytes,
    // not 72, lead to the end at 100.
    EXPECT_EQ(reader.skipBlock(71), 71u);
    EXPECT_EQ(reader.readBlock(out, 8), 0u);

    EXPECT_TRUE(reader.rewind());
    EXPECT_EQ(reader.getPosition(), 0u);
    // Rewinding opened the file again and so recorded a status.
    EXPECT_EQ(reader.getStatus(), PE_OK);
    EXPECT_EQ(reader.readBlock(out, 2), 2u);
    EXPECT_EQ(std::string(out, 2), "ab");
    EXPECT_TRUE(reader.close());
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.readBlock(out, 2), 0u);
    EXPECT_EQ(reader.skipBlock(2), 0u);
}

// A file another program rewrites or cuts while the reader is in it reads and skips nothing more:
// what follows would not belong to what was read.
TEST(PStreamReaderFile, AFileRewrittenUnderTheReaderReadsNoFurther)
{
    const struct {
        const char* name;
        std::string rewritten;
    } rows[] = {{"the same bytes again", pattern(100)}, {"cut short", pattern(40)}, {"grown", pattern(300)}};
    // The row with the same bytes shows that neither length nor content decides; being rewritten
    // is enough. In the row cut to 40 bytes there is still data after offset 8, and none of it may
    // be delivered.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        const std::string path = folder / "data.bin";
        Testing::writeWholeFile(path, pattern(100));
        PStreamReaderFile reader(path.c_str());
        ASSERT_TRUE(reader.isOpen());
        char out[8] = {};
        ASSERT_EQ(reader.readBlock(out, 8), 8u);
        ASSERT_TRUE(Testing::rewriteFromOutside(path, row.rewritten));
        EXPECT_EQ(reader.readBlock(out, 8), 0u);
        EXPECT_EQ(reader.skipBlock(8), 0u);
        EXPECT_EQ(reader.getPosition(), 8u);
        // Opened again, it reads as it is now.
        EXPECT_TRUE(reader.rewind());
        // The size is taken anew on rewinding: 100, 40 or 300 bytes.
        EXPECT_EQ(reader.getSize(), int32_t(row.rewritten.size()));
        EXPECT_EQ(reader.readBlock(out, 8), 8u);
    }
}

TEST(PStreamReaderFile, EmptyMissingAndNamelessFiles)
{
    TemporaryFolder folder;
    const std::string empty = folder / "empty.bin";
    Testing::writeWholeFile(empty, "");
    PStreamReaderFile emptyReader(empty.c_str());
    EXPECT_TRUE(emptyReader.isOpen());
    // An empty file is open and yet has the size -1, as a missing or unnamed one does; only
    // isOpen() tells them apart.
    EXPECT_EQ(emptyReader.getSize(), -1);
    char out[4];
    EXPECT_EQ(emptyReader.readBlock(out, 4), 0u);

    const std::string missing = folder / "missing.bin";
    PStreamReaderFile missingReader(missing.c_str());
    EXPECT_FALSE(missingReader.isOpen());
    EXPECT_EQ(missingReader.getSize(), -1);
    EXPECT_EQ(missingReader.getStatus(), PE_ACCESS_DENIED);
    EXPECT_EQ(missingReader.readBlock(out, 4), 0u);
    // The same name left PE_ACCESS_DENIED after construction; an explicit open gives the actual
    // cause.
    EXPECT_FALSE(missingReader.open(missing.c_str()));
    EXPECT_EQ(missingReader.getStatus(), PE_FILE_NOT_FOUND);

    PStreamReaderFile nameless;
    EXPECT_FALSE(nameless.isOpen());
    EXPECT_EQ(nameless.getSize(), -1);
    // With no name to open, rewinding fails with PE_NULL_POINTER, and the reader can still be
    // given a file through open() afterwards.
    EXPECT_FALSE(nameless.rewind());
    EXPECT_EQ(nameless.getStatus(), PE_NULL_POINTER);
    EXPECT_FALSE(nameless.isOpen());
    EXPECT_TRUE(nameless.open(empty.c_str()));
    EXPECT_STREQ(nameless.getName(), empty.c_str());
}

TEST(PStreamReaderFile, NamesAreUtf8)
{
    TemporaryFolder folder;
    // Characters of two, three and four UTF-8 bytes; the last needs a surrogate pair in the UTF-16
    // names Windows uses. No escape is followed by a hex digit, which the compiler would take as
    // part of it.
    const std::string path = folder / "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2.txt";
    Testing::writeWholeFile(path, "12345");
    PStreamReaderFile reader(path.c_str());
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.getSize(), 5);
}

TEST(PStreamWriterFile, ClosingCutsTheFileWhereWritingStopped)
{
    TemporaryFolder folder;
    // In the first two rows the file was longer than what is written, so the tail of x bytes must
    // go; in the third it grows from nothing and must end at 64.
    const struct {
        size_t existing;
        size_t written;
    } cases[] = {{10, 3}, {1000, 100}, {0, 64}};
    for (const auto& c : cases) {
        const std::string path = folder / ("over" + std::to_string(c.existing) + ".bin");
        Testing::writeWholeFile(path, std::string(c.existing, 'x'));
        PStreamWriterFile writer(path.c_str());
        ASSERT_TRUE(writer.isOpen());
        EXPECT_EQ(writer.getStatus(), PE_ACCESS_DENIED);
        const std::string bytes = pattern(c.written);
        ASSERT_EQ(writer.writeBlock(bytes.data(), uint32_t(bytes.size())), PE_OK);
        EXPECT_EQ(writer.getPosition(), c.written);
        EXPECT_TRUE(writer.close());
        EXPECT_TRUE(writer.close());
        EXPECT_EQ(Testing::readWholeFile(path), bytes) << c.existing;
    }
}

TEST(PStreamWriterFile, DestructionFlushesCutsAndReleasesTheFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "log.txt";
    Testing::writeWholeFile(path, std::string(10, 'x'));
    {
        PStreamWriterFile writer(path.c_str());
        ASSERT_EQ(writer.writeBlock("abc", 3), PE_OK);
        // Others may read while the file is being written, but not write.
        EXPECT_FALSE(Testing::canOpenForWriting(path));
    }
    // Leaving the scope released the file, so it can be opened for writing again.
    EXPECT_TRUE(Testing::canOpenForWriting(path));
    EXPECT_EQ(Testing::readWholeFile(path), "abc");

    PStreamFileWin32 file(path.c_str(), false);
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(file.write("d", 1));
    // Flushing brings the bytes into the file but cuts nothing: "d" replaces "a", and "bc" is
    // still there. Opening had not emptied the file either; the cut belongs to closing.
    file.flush();
    EXPECT_EQ(Testing::readWholeFile(path), "dbc");
}

TEST(PStreamWriterFile, AShortWriteFails)
{
    TemporaryFolder folder;
    const std::string path = folder / "capped.bin";
    PStreamWriterFile writer(path.c_str());
    ASSERT_TRUE(writer.isOpen());
    const std::string bytes = pattern(1000);
    {
        FileSizeCap cap(100);
        // The platform call succeeds with 100 of the 1000 bytes, so the writer has to compare the
        // count written and not just the call's result.
        EXPECT_FALSE(writer.writeRaw(bytes.data(), 1000));
        EXPECT_EQ(writer.writeBlock(bytes.data(), 1000), PE_UNKNOWN_ERROR);
    }
    // A failed block adds nothing to the position, even though some bytes may have reached the
    // file.
    EXPECT_EQ(writer.getPosition(), 0u);
}

TEST(PStreamWriterFile, OpenFailures)
{
    TemporaryFolder folder;
    const std::string locked = folder / "locked.bin";
    Testing::writeWholeFile(locked, "keep");
    PStreamWriterFile writer;
    {
        // A file that exists but cannot be written right now.
        Testing::ReadingHolder holder(locked);
        // The file exists, so the failure is told apart from a missing path by PE_WRITE_PROTECTED,
        // and the attempt must leave its contents alone.
        EXPECT_FALSE(writer.open(locked.c_str()));
        EXPECT_EQ(writer.getStatus(), PE_WRITE_PROTECTED);
        EXPECT_FALSE(writer.isOpen());
    }
    EXPECT_EQ(Testing::readWholeFile(locked), "keep");

    // The parent folders do not exist, so the file cannot be created. The null name further down
    // has a status of its own.
    const std::string nowhere = folder / "no\\such\\folder.bin";
    EXPECT_FALSE(writer.open(nowhere.c_str()));
    EXPECT_EQ(writer.getStatus(), PE_FILE_NOT_FOUND);
    EXPECT_FALSE(writer.open(nullptr));
    EXPECT_EQ(writer.getStatus(), PE_NULL_POINTER);
    EXPECT_FALSE(writer.writeRaw("a", 1));

    // The same path through the constructor: the writer is closed, but the status does not give
    // the cause as open() did.
    PStreamWriterFile constructed(nowhere.c_str());
    EXPECT_FALSE(constructed.isOpen());
    EXPECT_EQ(constructed.getStatus(), PE_ACCESS_DENIED);
}

TEST(PStreamWriterFile, RewindCutsAndWritesAgainFromTheStart)
{
    TemporaryFolder folder;
    const std::string path = folder / "rewind.bin";
    PStreamWriterFile writer(path.c_str());
    ASSERT_EQ(writer.writeBlock("abcdef", 6), PE_OK);
    // Writing starts over at offset 0 of a file that held "abcdef". Cutting is what leaves "XY" in
    // the end and not "XYcdef", whereas a memory stream keeps its old tail.
    ASSERT_TRUE(writer.rewind());
    EXPECT_EQ(writer.getPosition(), 0u);
    ASSERT_EQ(writer.writeBlock("XY", 2), PE_OK);
    // Closed before the file is read back, since that is when held bytes are handed on and the
    // length is settled.
    writer.close();
    EXPECT_EQ(Testing::readWholeFile(path), "XY");

    PStreamWriterFile nameless;
    EXPECT_FALSE(nameless.rewind());
}
