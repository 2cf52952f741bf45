#include "platform/client/ISteamRemoteStorage.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/client/ClientState_local.h"

namespace {

bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

} // namespace

std::string ISteamRemoteStorage::pathOf(const char* fileName) const
{
    if (!fileName || !isPlainFileName(fileName))
        return {};
    return (std::filesystem::path(ClientState::accountFolder(mFolder)) / fileName).string();
}

void ISteamRemoteStorage::setFolder(const char* hostFolder)
{
    mFolder = hostFolder ? hostFolder : "";
    ClientState::placeBeside(mFolder);
}

bool ISteamRemoteStorage::FileExists(const char* fileName)
{
    const std::string path = pathOf(fileName);
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

int32_t ISteamRemoteStorage::GetFileSize(const char* fileName)
{
    const std::string path = pathOf(fileName);
    std::error_code error;
    const uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, error);
    return error || size > uintmax_t(INT32_MAX) ? 0 : int32_t(size);
}

int32_t ISteamRemoteStorage::FileRead(const char* fileName, void* data, int32_t size)
{
    const std::string path = pathOf(fileName);
    if (path.empty() || !data || size <= 0)
        return 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    const size_t read = std::fread(data, 1, size_t(size), file);
    std::fclose(file);
    return int32_t(read);
}

bool ISteamRemoteStorage::FileWrite(const char* fileName, const void* data, int32_t size)
{
    const std::string path = pathOf(fileName);
    if (path.empty() || size < 0 || (!data && size > 0))
        return false;
    const std::string folder = ClientState::accountFolder(mFolder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string temporary = path + ".writing";
    const int file = mFiles->create(temporary);
    if (file < 0)
        return false;
    bool written = mFiles->write(file, data, size_t(size)) && mFiles->flush(file);
    written = mFiles->close(file) && written;
    if (!written || !mFiles->rename(temporary, path)) {
        mFiles->remove(temporary);
        return false;
    }
    return mFiles->flushFolder(folder.empty() ? "." : folder);
}

ISteamRemoteStorage* SteamRemoteStorage()
{
    static ISteamRemoteStorage sStorage;
    return &sStorage;
}
