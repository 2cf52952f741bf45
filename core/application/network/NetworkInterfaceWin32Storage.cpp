// The title-user-storage service of the network interface: each command loads the whole record
// from remote storage, reads or changes it, and saves it again when it changed, within one turn.
#include "application/network/NetworkInterfaceWin32.h"

#include <algorithm>
#include <cstring>

#include "application/network/SteamTUSData.h"
#include "base/ByteScrambler.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PStreamMemory.h"
#include "platform/client/ISteamRemoteStorage.h"

namespace Vornak::Application::Network {

namespace {

constexpr const char* kStorageFileName = "tusdata.dat";
constexpr uint32_t kRecordCapacity = 0x100000;

// The record of `cluster`: the file's when it loads whole, else a new empty one. A file that is
// there and does not load is reported once a run: another program may have written it.
SteamTUSData* loadStorageRecord(ISteamRemoteStorage& storage, uint64_t userId, Plinth::PCluster& cluster)
{
    static bool sReported = false;
    const Plinth::PClassDescriptor& recordClass = Plinth::getClassDescriptorFor<SteamTUSData>();
    const int32_t size = storage.FileExists(kStorageFileName) ? storage.GetFileSize(kStorageFileName) : 0;
    if (size > 0) {
        RawDataBlock scrambled;
        scrambled.allocate(uint32_t(size));
        RawDataBlock plain;
        if (scrambled.getSize() == uint32_t(size) &&
            storage.FileRead(kStorageFileName, scrambled.getBytes(), size) == size &&
            scrambleBytes(scrambled, plain, NetworkInterfaceWin32::userKey(userId)) == Plinth::PE_OK) {
            // Loaded apart: what a damaged file leaves half-loaded goes with it.
            Plinth::PCluster loaded;
            Plinth::PSerialization::PStreamReaderMemory stream(plain.getBytes(), plain.getSize());
            if (Plinth::PSerialization::PBinary::readCluster(stream, loaded) == Plinth::PE_OK) {
                const Plinth::PCluster::ObjectIteratorBase records(loaded, recordClass);
                if (records.getObject()) {
                    cluster.absorb(loaded);
                    const Plinth::PCluster::ObjectIteratorBase absorbed(cluster, recordClass);
                    return static_cast<SteamTUSData*>(static_cast<Plinth::PBase*>(absorbed.getObject()));
                }
            }
        }
        if (!sReported) {
            sReported = true;
            Plinth::PError::report(Plinth::PChannel::Error, "The title user storage file %s does not load: read as empty\n",
                                   kStorageFileName);
        }
    }
    return static_cast<SteamTUSData*>(static_cast<Plinth::PBase*>(cluster.create(1, recordClass)));
}

int32_t saveStorageRecord(ISteamRemoteStorage& storage, uint64_t userId, const Plinth::PCluster& cluster)
{
    RawDataBlock plain;
    plain.allocate(kRecordCapacity);
    if (plain.getSize() != kRecordCapacity)
        return Plinth::PE_UNKNOWN_ERROR;
    Plinth::PSerialization::PStreamWriterMemory stream(plain.getBytes(), kRecordCapacity);
    Plinth::PSerialization::PBinary::PSaveOptions options;
    options.m_platformID = Plinth::PSerialization::PBinary::PlatformIDD3D11;
    options.m_pointerSize = 4;
    options.m_byteOrder = 1;
    options.m_reserved = 1;
    const Plinth::PResult written = Plinth::PSerialization::PBinary::writeCluster(cluster, stream, options);
    const uint32_t length = stream.getPosition();
    stream.close();
    if (written != Plinth::PE_OK)
        return written;
    RawDataBlock scrambled;
    if (const Plinth::PResult result = scrambleBytes(plain, scrambled, NetworkInterfaceWin32::userKey(userId));
        result != Plinth::PE_OK)
        return result;
    return storage.FileWrite(kStorageFileName, scrambled.getBytes(), int32_t(length)) ? 0 : Plinth::PE_WRITE_PROTECTED;
}

} // namespace

Plinth::PString NetworkInterfaceWin32::userKey(uint64_t userId)
{
    char key[129];
    const uint32_t id = uint32_t(userId);
    for (uint32_t i = 0; i < 128; ++i) {
        // A fixed integer mix of the id and the position; 1 to 255, so the key keeps its length.
        uint32_t h = id * 0x9E3779B1u ^ (i + 1) * 0x85EBCA6Bu;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        key[i] = char(1 + h % 255);
    }
    key[128] = '\0';
    Plinth::PString text;
    text.set(key);
    return text;
}

uint32_t NetworkInterfaceWin32::queueStorageCommand(uint32_t userIndex, uint32_t kind, std::vector<int32_t> slotIds,
                                                    TUSCommand command)
{
    command.mRequestId = takeRequestId();
    command.mUserIndex = userIndex;
    command.mKind = kind;
    command.mSlotIds = std::move(slotIds);
    const uint32_t id = command.mRequestId;
    mStorageCommands.pushBack(std::move(command));
    return id;
}

uint32_t NetworkInterfaceWin32::queueVariablesRead(uint32_t userIndex, const std::vector<int32_t>& slotIds)
{
    return queueStorageCommand(userIndex, TUSCommand::kReadVariables, slotIds, {});
}

uint32_t NetworkInterfaceWin32::queueVariablesWrite(uint32_t userIndex, const std::vector<int32_t>& slotIds,
                                                    const std::vector<int64_t>& values)
{
    TUSCommand command;
    command.mValuesToWrite = values;
    return queueStorageCommand(userIndex, TUSCommand::kWriteVariables, slotIds, std::move(command));
}

uint32_t NetworkInterfaceWin32::queueDataRead(uint32_t userIndex, int32_t slotId)
{
    return queueStorageCommand(userIndex, TUSCommand::kReadData, {slotId}, {});
}

uint32_t NetworkInterfaceWin32::queueDataWrite(uint32_t userIndex, int32_t slotId, const RawDataBlock& data)
{
    TUSCommand command;
    command.mDataToWrite = data;
    return queueStorageCommand(userIndex, TUSCommand::kWriteData, {slotId}, std::move(command));
}

void NetworkInterfaceWin32::processStorage()
{
    if (!mStorageInFlight) {
        if (std::optional<TUSCommand> command = mStorageCommands.peekFront()) {
            mStorageInFlight = true;
            mStorageInFlightId = command->mRequestId;
            int32_t status = statusBlocking(command->mUserIndex);
            int32_t error = 0;
            uint64_t userId = 0;
            if (status == kOnline)
                error = getLocalUserId(userId);
            mStorageCommands.popFront(*command);
            if (status != kOnline || error < 0 || !mRemoteStorage)
                mStorageResults.pushBack({{kServiceTitleUserStorage, EventCode::kStorageFailed,
                                           status != kOnline ? 0 : kInterfaceError, status},
                                          std::move(*command)});
            else
                executeStorageCommand(std::move(*command), userId, status);
            mStorageInFlight = false;
        }
    }
    for (TUSResult result; mStorageResults.popFront(result);)
        mStorageResultSource.raise(&result);
}

void NetworkInterfaceWin32::executeStorageCommand(TUSCommand command, uint64_t userId, int32_t status)
{
    Plinth::PCluster cluster;
    SteamTUSData* record = loadStorageRecord(*mRemoteStorage, userId, cluster);
    ResultHeader header{kServiceTitleUserStorage, EventCode::kStorageFailed, Plinth::PE_OUT_OF_MEMORY, status};
    if (!record) {
        mStorageResults.pushBack({header, std::move(command)});
        return;
    }
    header.mError = 0;
    const bool oneSlot = command.mSlotIds.size() == 1;
    switch (command.mKind) {
    case TUSCommand::kReadVariables:
        header.mEventCode = EventCode::kStorageVariablesFetched;
        command.mVariablesReadFlag = 1;
        for (const int32_t slot : command.mSlotIds) {
            const bool stored = slot >= 0 && uint32_t(slot) < record->mTUSVariables.getCount();
            command.mVariablesRead.push_back(stored ? record->mTUSVariables[uint32_t(slot)] : 0);
        }
        break;
    case TUSCommand::kWriteVariables: {
        header.mEventCode = EventCode::kStorageVariablesPosted;
        bool grown = command.mSlotIds.size() == command.mValuesToWrite.size();
        for (size_t i = 0; grown && i < command.mSlotIds.size(); ++i) {
            const int32_t slot = command.mSlotIds[i];
            grown = slot >= 0 && (uint32_t(slot) < record->mTUSVariables.getCount() ||
                                  record->mTUSVariables.resize(uint32_t(slot) + 1) == Plinth::PE_OK);
            if (grown)
                record->mTUSVariables[uint32_t(slot)] = command.mValuesToWrite[i];
        }
        if (const int32_t saved = grown ? saveStorageRecord(*mRemoteStorage, userId, cluster) : Plinth::PE_INVALID_ARGUMENT;
            saved != 0) {
            header.mEventCode = EventCode::kStorageFailed;
            header.mError = saved;
        }
        break;
    }
    case TUSCommand::kReadData:
        header.mEventCode = EventCode::kStorageDataFetched;
        if (!oneSlot) {
            Plinth::PError::report(Plinth::PChannel::Error, "ERROR: Incorrect number of slotID's provided when attempting to "
                                                            "fetch TUS data. Only supports 1 slot ID! \n");
            command.mDataReadFlag = 0;
            header.mError = Plinth::PE_INVALID_ARGUMENT;
        } else {
            command.mDataReadFlag = 1;
            const int32_t slot = command.mSlotIds[0];
            if (slot >= 0 && uint32_t(slot) < record->mTUSDatas.getCount()) {
                command.mDataRead = record->mTUSDatas[uint32_t(slot)];
            } else {
                header.mEventCode = EventCode::kStorageFailed;
                header.mError = kStorageSlotNotFound;
            }
        }
        break;
    case TUSCommand::kWriteData:
        if (!oneSlot || command.mSlotIds[0] < 0) {
            Plinth::PError::report(Plinth::PChannel::Error, "ERROR: Incorrect number of slotID's provided when attempting to "
                                                            "post TUS data. Only supports 1 slot ID! \n");
            header.mEventCode = EventCode::kStorageFailed;
            header.mError = Plinth::PE_INVALID_ARGUMENT;
        } else {
            header.mEventCode = EventCode::kStorageDataPosted;
            const uint32_t slot = uint32_t(command.mSlotIds[0]);
            int32_t saved = Plinth::PE_OUT_OF_MEMORY;
            if (slot < record->mTUSDatas.getCount() || record->mTUSDatas.resize(slot + 1) == Plinth::PE_OK) {
                record->mTUSDatas[slot] = command.mDataToWrite;
                saved = saveStorageRecord(*mRemoteStorage, userId, cluster);
            }
            // A block not kept is a failure, so that nothing is posted from it.
            if (saved != 0) {
                header.mEventCode = EventCode::kStorageFailed;
                header.mError = saved;
            }
        }
        break;
    default:
        Plinth::PError::report(Plinth::PChannel::Error, "ERROR: Unknown TUS command in command buffer! \n");
        header.mEventCode = 0;
        break;
    }
    mStorageResults.pushBack({header, std::move(command)});
}

} // namespace Vornak::Application::Network
