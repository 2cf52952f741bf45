/*
 * Expands a short list of outlines into a 64-entry table at compile time, so that a lookup is one
 * index by region code.
 */
#include "engine/core/maths/PBoxRegion.h"

#include <array>

namespace Plinth {

namespace {

struct SilhouetteRow {
    uint8_t m_code;
    PBoxSilhouette m_silhouette;
};

// Code 21 (1 + 4 + 16) is below the minimum on all three axes: corner 0 is nearest and corner 7
// hidden behind it, so the outline runs through the other six. The corner order gives the winding
// and must be kept.
constexpr SilhouetteRow SilhouetteRows[] = {
    {1, {4, {0, 4, 6, 2}}},         {2, {4, {1, 3, 7, 5}}},         {4, {4, {0, 1, 5, 4}}},
    {5, {6, {0, 1, 5, 4, 6, 2}}},   {6, {6, {0, 1, 3, 7, 5, 4}}},   {8, {4, {3, 2, 6, 7}}},
    {9, {6, {4, 6, 7, 3, 2, 0}}},   {10, {6, {3, 2, 6, 7, 5, 1}}},  {16, {4, {0, 2, 3, 1}}},
    {17, {6, {0, 4, 6, 2, 3, 1}}},  {18, {6, {0, 2, 3, 7, 5, 1}}},  {20, {6, {0, 2, 3, 1, 5, 4}}},
    {21, {6, {3, 1, 5, 4, 6, 2}}},  {22, {6, {0, 2, 3, 7, 5, 4}}},  {24, {6, {0, 2, 6, 7, 3, 1}}},
    {25, {6, {0, 4, 6, 7, 3, 1}}},  {26, {6, {0, 2, 6, 7, 5, 1}}},  {32, {4, {4, 5, 7, 6}}},
    {33, {6, {4, 5, 7, 6, 2, 0}}},  {34, {6, {1, 3, 7, 6, 4, 5}}},  {36, {6, {0, 1, 5, 7, 6, 4}}},
    {37, {6, {0, 1, 5, 7, 6, 2}}},  {38, {6, {0, 1, 3, 7, 6, 4}}},  {40, {6, {3, 2, 6, 4, 5, 7}}},
    {41, {6, {0, 4, 5, 7, 3, 2}}},  {42, {6, {1, 3, 2, 6, 4, 5}}},
};

constexpr std::array<PBoxSilhouette, 64> makeSilhouetteTable()
{
    // Zeroed first, so codes without a row, such as 0 (inside) or 3 (both sides of x), answer a
    // count of 0.
    std::array<PBoxSilhouette, 64> table{};
    for (const SilhouetteRow& row : SilhouetteRows)
        table[row.m_code] = row.m_silhouette;
    return table;
}

constexpr std::array<PBoxSilhouette, 64> SilhouetteTable = makeSilhouetteTable();

} // namespace

const PBoxSilhouette& getBoxSilhouette(uint32_t regionCode) { return SilhouetteTable[regionCode & 63]; }

} // namespace Plinth
