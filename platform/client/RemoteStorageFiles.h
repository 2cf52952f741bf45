#pragma once
// The file calls remote storage makes when it replaces a file. The base makes the real calls on
// the host; a test puts a derived one in place to watch them, cut the power between them, or
// lose what a cut would lose.
#include <cstddef>
#include <string>

class RemoteStorageFiles {
public:
    virtual ~RemoteStorageFiles() = default;

    // A new, empty file in place of any file of that name: its descriptor, or -1.
    virtual int create(const std::string& path);
    // True when every byte was written.
    virtual bool write(int file, const void* data, size_t size);
    // Returns true once what was written to the file is on the disk.
    virtual bool flush(int file);
    virtual bool close(int file);
    // Renames `from` over `to` (an existing file is replaced in the same step).
    virtual bool rename(const std::string& from, const std::string& to);
    // Returns true once the folder's entries (the names its renames gave) are on the disk.
    virtual bool flushFolder(const std::string& folder);
    virtual void remove(const std::string& path);
};
