#pragma once
// The expressions as rows: for each disposition (0-6) and situation (0-4) the two expressions the
// face chooses between, filled once for the whole process on the first disposition a character
// takes, and never again.
#include <array>
#include <cstdint>

namespace Vornak::dov {

struct EmoteRow {
    int32_t mDisposition = 0;
    int32_t mSituation = 0;
    int32_t mFirst = 0;
    int32_t mSecond = 0;
};

class EmoteTable {
public:
    static constexpr uint32_t kRowCapacity = 35;

    // The process's table.
    static EmoteTable& instance();

    // Fills the rows disposition by disposition, situation by situation; a built table is kept.
    void build();
    bool isBuilt() const { return mCount != 0; }
    uint32_t rowCount() const { return mCount; }
    // Row disposition x 5 + situation.
    const EmoteRow& row(uint32_t index) const { return mRows[index]; }

private:
    std::array<EmoteRow, kRowCapacity> mRows{};
    uint32_t mCount = 0;
};

} // namespace Vornak::dov
