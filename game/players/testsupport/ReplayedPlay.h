#pragma once
// A scripted play that a parameterised test runs twice, each run in a fresh world: the second
// run's event log must be the first's. The runs share the log by the test's name without its
// parameter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Vornak::dov::Testing {

inline void expectSameAsFirstRun(const std::vector<std::string>& log)
{
    static std::map<std::string, std::vector<std::string>> firstRuns;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto [first, isFirst] = firstRuns.try_emplace(test.substr(0, test.find('/')), log);
    if (!isFirst) {
        EXPECT_EQ(log, first->second);
    }
}

} // namespace Vornak::dov::Testing
