#pragma once
// Windows-side helpers of the crash tests (implemented in the _win32 file).
#include <cstdint>
#include <string>

namespace Plinth::Testing {

// Makes the folder the current one while it lives, then puts the previous one back.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string m_previous;
};

uint32_t currentProcessId();

} // namespace Plinth::Testing
