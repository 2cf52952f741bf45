#include "platform/client/ISteamRemoteStorage.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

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
    return (std::filesystem::path(mFolder) / fileName).string();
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
    std::error_code error;
    std::filesystem::create_directories(mFolder, error);
    const std::string temporary = path + ".writing";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(data, 1, size_t(size), file) == size_t(size);
    written = std::fclose(file) == 0 && written;
    if (written)
        std::filesystem::rename(temporary, path, error);
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

ISteamRemoteStorage* SteamRemoteStorage()
{
    static ISteamRemoteStorage sStorage;
    return &sStorage;
}
