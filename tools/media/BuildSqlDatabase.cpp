// Build-time host program: runs SQL source files, in the order given, into a fresh SQLite database
// and moves it into place only when every file ran, so a failed build never leaves a half-made file.
//   BuildSqlDatabase OUTPUT SQL_FILE...
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool runFile(sqlite3* database, const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read\n", path);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    char* message = nullptr;
    if (sqlite3_exec(database, text.str().c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", path, message ? message : "failed");
        sqlite3_free(message);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SQL_FILE...\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    const std::string building = output + ".building";
    std::remove(building.c_str());
    sqlite3* database = nullptr;
    bool built = sqlite3_open(building.c_str(), &database) == SQLITE_OK;
    for (int i = 2; built && i < argc; ++i)
        built = runFile(database, argv[i]);
    built = sqlite3_close(database) == SQLITE_OK && built;
    if (!built || std::rename(building.c_str(), output.c_str()) != 0) {
        std::remove(building.c_str());
        std::fprintf(stderr, "%s: not built\n", output.c_str());
        return 1;
    }
    return 0;
}
