#include <gtest/gtest.h>

#include <string>

#include "engine/framework/PCrashHandler.h"

using namespace Plinth;
using namespace Plinth::PFramework;

TEST(PCrashHandler, DumpNameIsTheLocalTimeWithProcessAndThread)
{
    const struct {
        PCrashDumpTime time;
        uint32_t process;
        uint32_t thread;
        const char* expected;
    } cases[] = {
        {{2026, 12, 14, 16, 22, 54}, 1234, 88, "Crash\\DUMP-20261214-162254-1234-88.dmp"},
        // Another thread crashing in the same second gets a name of its own.
        {{2026, 12, 14, 16, 22, 54}, 1234, 89, "Crash\\DUMP-20261214-162254-1234-89.dmp"},
        {{999, 1, 2, 3, 4, 5}, 32, 0, "Crash\\DUMP-09990102-030405-32-0.dmp"},
        // The ids are printed as the platform's signed long.
        {{2016, 1, 1, 0, 0, 0}, 0xFFFFFFFFu, 0x80000000u, "Crash\\DUMP-20160101-000000--1--2147483648.dmp"},
    };
    for (const auto& c : cases) {
        char name[kCrashDumpNameSize];
        EXPECT_TRUE(formatProcessCrashDumpName(name, c.time, c.process, c.thread));
        EXPECT_EQ(std::string(name), c.expected);
    }
}
