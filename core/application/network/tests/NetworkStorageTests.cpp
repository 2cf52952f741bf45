/*
 * Exercises the per-user storage commands, which keep variables and data blocks in a file under
 * the test's remote folder. Each test queues one command at a time and calls answer(), which runs
 * a single storage turn and hands back the result; unlike statistics, no platform callbacks have
 * to run in between. The stored objects are reflected classes, so the fixture rebuilds the class
 * registry before it starts the network and takes it down after the network has stopped. Some
 * tests also look at the raw file or block its replacement from outside.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "application/network/SteamTUSData.h"
#include "application/network/testsupport/NetworkTestFixture.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"

namespace Vornak::Application::Network::Testing {
namespace {

using Values = std::vector<int64_t>;

class NetworkStorage : public NetworkFixture {
protected:
    // Order matters: classes are terminated, registered and initialised again before the network
    // starts, so that the storage classes are known by the time a command loads or saves them.
    void SetUp() override
    {
        Plinth::PNamespace::terminateClasses();
        Plinth::Testing::registerClusterReflection();
        for (Plinth::PClassDescriptor* descriptor :
             {&Plinth::getClassDescriptorFor<RawDataBlock>(), &Plinth::getClassDescriptorFor<SteamTUSData>()})
            descriptor->registerClass();
        Plinth::PNamespace::initialiseClasses();
        NetworkFixture::SetUp();
        initialise({});
    }
    // The reverse of SetUp: the interface is released while its classes are still registered.
    void TearDown() override
    {
        NetworkFixture::TearDown();
        Plinth::PNamespace::terminateClasses();
    }

    // Runs the storage turn that answers the queued command.
    TUSResult answer()
    {
        // Clearing first makes the count below speak for this command alone.
        mLog.mResults.clear();
        mNetwork.processCommandBuffers();
        EXPECT_EQ(mLog.mResults.size(), 1u);
        // EXPECT does not stop the test, so an empty log yields a default result instead of an
        // access past the end. The result is returned by value because the next answer() clears
        // the log.
        return mLog.mResults.empty() ? TUSResult{} : mLog.mResults.back();
    }
    // Gives the file exactly as it lies on disk, bypassing the interface. A file that cannot be
    // opened gives an empty string.
    std::string storedBytes() const
    {
        std::ifstream file(mFolder + "/remote/tusdata.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    Plinth::Testing::ClassRegistrySnapshot mSavedRegistry;
    ResultLog<TUSResult> mLog{mNetwork.getStorageSource()};
};

TEST_F(NetworkStorage, VariablesAreReadInSlotOrderWithZeroForSlotsNeverWritten)
{
    mNetwork.queueVariablesWrite(0, {0, 1, 2}, {10, 11, 12});
    EXPECT_EQ(answer().mHeader.mEventCode, EventCode::kStorageVariablesPosted);
    // Only slots 0 to 2 exist, so slot 5 lies past the end and reads as zero: {0, 5, 2} gives {10,
    // 0, 12}. The read succeeds all the same.
    mNetwork.queueVariablesRead(0, {0, 5, 2});
    const TUSResult read = answer();
    EXPECT_EQ(read.mHeader.mEventCode, EventCode::kStorageVariablesFetched);
    EXPECT_EQ(read.mCommand.mVariablesReadFlag, 1);
    EXPECT_EQ(read.mCommand.mVariablesRead, (Values{10, 0, 12}));

    // Writing slot 7 grows the variables to eight.
    mNetwork.queueVariablesWrite(0, {7}, {-70});
    answer();
    // Slot 6 was never written but came into being when slot 7 was, so it must read as zero, and
    // slot 0 must have kept its 10.
    mNetwork.queueVariablesRead(0, {7, 6, 0});
    EXPECT_EQ(answer().mCommand.mVariablesRead, (Values{-70, 0, 10}));
}

TEST_F(NetworkStorage, DataBlocksRoundTripAndBadSlotsGiveTheirErrors)
{
    RawDataBlock block;
    block.allocate(5);
    std::memcpy(block.getBytes(), "bytes", 5);
    mNetwork.queueDataWrite(0, 3, block);
    EXPECT_EQ(answer().mHeader.mEventCode, EventCode::kStorageDataPosted);
    mNetwork.queueDataRead(0, 3);
    const TUSResult read = answer();
    EXPECT_EQ(read.mHeader.mEventCode, EventCode::kStorageDataFetched);
    EXPECT_EQ(read.mCommand.mDataReadFlag, 1);
    // The size is asserted before five bytes are read from the block. The stored text has no
    // terminator, hence the explicit length in the string built from it.
    ASSERT_EQ(read.mCommand.mDataRead.getSize(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.mCommand.mDataRead.getBytes()), 5), "bytes");

    // An unwritten data slot is an error, whereas an unwritten variable reads as zero.
    mNetwork.queueDataRead(0, 9);
    const TUSResult missing = answer();
    EXPECT_EQ(missing.mHeader.mEventCode, EventCode::kStorageFailed);
    EXPECT_EQ(missing.mHeader.mError, kStorageSlotNotFound);
}

TEST_F(NetworkStorage, TheFileIsScrambledWithTheUsersKeyAndAnotherUserCannotReadIt)
{
    mNetwork.queueVariablesWrite(0, {0}, {0x5151515151515151});
    answer();
    const std::string bytes = storedBytes();
    // Without this assertion a missing file would pass the next check, since nothing can be found
    // in an empty string.
    ASSERT_FALSE(bytes.empty());
    // The class name must not appear as plain text in the stored file.
    EXPECT_EQ(bytes.find("SteamTUSData"), std::string::npos);
    EXPECT_EQ(std::strlen(NetworkInterfaceWin32::userKey(7).getText()), 128u);
    // One side is made a std::string so that the characters are compared and not two pointers.
    EXPECT_NE(std::string(NetworkInterfaceWin32::userKey(7).getText()), NetworkInterfaceWin32::userKey(8).getText());

    // Another account reading the same file sees a damaged store: reported once, read as empty.
    Plinth::Testing::CapturingSink sink;
    SteamUser()->signIn(12, "Loner");
    mNetwork.queueVariablesRead(0, {0});
    EXPECT_EQ(answer().mCommand.mVariablesRead, (Values{0}));
    mNetwork.queueVariablesRead(0, {0});
    answer();
    int reports = 0;
    for (const auto& line : sink.m_lines)
        reports += line.text.find("tusdata.dat does not load") != std::string::npos;
    EXPECT_LE(reports, 1);
    // Back as the first user, the value must still be there: the other account's reads may not
    // have overwritten the file they could not load.
    SteamUser()->signIn(7, "Tester");
    mNetwork.queueVariablesRead(0, {0});
    EXPECT_EQ(answer().mCommand.mVariablesRead, (Values{0x5151515151515151}));
}

TEST_F(NetworkStorage, ASignedOutUserOrARefusedWriteFails)
{
    SteamUser()->signOut();
    mNetwork.queueVariablesWrite(0, {0}, {1});
    const TUSResult signedOut = answer();
    EXPECT_EQ(signedOut.mHeader.mEventCode, EventCode::kStorageFailed);
    EXPECT_EQ(signedOut.mHeader.mOnlineStatus, NetworkInterfaceBase::kNoConnection);

    // Signing in again matters: otherwise the second command would fail for want of a user and the
    // refused write would go untested.
    SteamUser()->signIn(7, "Tester");
    // A file of that name that is a folder cannot be replaced.
    std::filesystem::create_directories(mFolder + "/remote/tusdata.dat.writing");
    // The block's content is left unset because the write is meant to fail before anyone reads it
    // back.
    RawDataBlock block;
    block.allocate(1);
    mNetwork.queueDataWrite(0, 0, block);
    const TUSResult refused = answer();
    EXPECT_EQ(refused.mHeader.mEventCode, EventCode::kStorageFailed);
    EXPECT_EQ(refused.mHeader.mError, Plinth::PE_WRITE_PROTECTED);
}

} // namespace
} // namespace Vornak::Application::Network::Testing
