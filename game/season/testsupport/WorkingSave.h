#pragma once
// A bench's save: a folder of its own under the temporary folder, removed with everything in it,
// and a working file there that the database thread opens, copied anew from a database before
// each timed run.
#include <filesystem>
#include <string>
#include <system_error>

#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::Testing {

class WorkingSave final : public Game::DbDescriptor {
public:
    explicit WorkingSave(const char* folderName)
        : mFolder(std::filesystem::temp_directory_path() / folderName), mWorking(fileIn("working.sqlite"))
    {
        std::filesystem::create_directories(mFolder);
    }
    ~WorkingSave()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    WorkingSave(const WorkingSave&) = delete;
    WorkingSave& operator=(const WorkingSave&) = delete;

    // The working file as `database` is.
    void copyFrom(const std::string& database) const
    {
        std::filesystem::copy_file(database, mWorking, std::filesystem::copy_options::overwrite_existing);
    }
    // Another file in the folder, for the bench's own fixtures.
    std::string fileIn(const char* name) const { return (mFolder / name).string(); }

    const char* getDatabasePath() const override { return mWorking.c_str(); }
    // Where the database thread keeps its temporary files.
    std::string folder() const { return mFolder.string(); }

private:
    std::filesystem::path mFolder;
    std::string mWorking;
};

} // namespace Vornak::dov::Testing
