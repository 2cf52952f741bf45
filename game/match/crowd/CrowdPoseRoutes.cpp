/*
 * Holds the process-wide pose route table and the lookup that walks it. The built-in routes are
 * copied in once; hub routes decoded from bytes are checked first and then appended behind them.
 * Lookup returns the first match, so order in the table is precedence. Callers hold views into the
 * table's storage, so it is reserved once at full size and must not grow past that.
 */
#include "game/match/crowd/CrowdPoseRoutes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/match/crowd/CrowdSeating.h"

namespace Vornak::dov {

namespace {

// A row reads from, to, count, poses: {40, 17, 2, {55, 16}} goes from 40 through 55 and 16 to 17.
// Unused pose slots are zero, which is also a valid pose, so only the count tells them apart. Keep
// the array size equal to the number of rows, since a shortfall would be filled with 0 to 0
// routes.
constexpr CrowdPoseRoute kRoutes[kCrowdPoseRouteCount] = {
    {40, 57, 1, {56}},         {40, 50, 1, {49}},         {40, 42, 1, {41}},         {40, 45, 1, {44}},
    {40, 48, 1, {47}},         {40, 0, 1, {55}},          {40, 17, 2, {55, 16}},     {40, 20, 2, {55, 19}},
    {40, 14, 2, {55, 13}},     {40, 34, 2, {55, 33}},     {57, 40, 1, {61}},         {57, 50, 2, {61, 49}},
    {57, 42, 1, {58}},         {57, 45, 1, {59}},         {57, 48, 1, {60}},         {57, 0, 2, {61, 55}},
    {57, 34, 3, {61, 55, 33}}, {57, 17, 3, {61, 55, 16}}, {57, 20, 3, {61, 55, 19}}, {57, 14, 3, {61, 55, 13}},
    {42, 40, 1, {43}},         {42, 50, 2, {43, 49}},     {42, 57, 2, {43, 56}},     {42, 45, 2, {43, 44}},
    {42, 48, 2, {43, 47}},     {42, 0, 2, {43, 55}},      {42, 34, 3, {43, 55, 33}}, {45, 40, 1, {46}},
    {45, 50, 2, {46, 49}},     {45, 57, 2, {46, 56}},     {45, 42, 2, {46, 41}},     {45, 48, 2, {46, 47}},
    {45, 0, 2, {46, 55}},      {45, 34, 3, {46, 55, 33}}, {48, 40, 1, {47}},         {48, 50, 2, {47, 49}},
    {48, 57, 1, {60}},         {48, 42, 2, {47, 41}},     {48, 45, 2, {47, 44}},     {48, 0, 2, {47, 55}},
    {48, 34, 3, {47, 55, 33}}, {50, 40, 1, {51}},         {50, 48, 2, {51, 47}},     {50, 57, 2, {51, 56}},
    {50, 42, 2, {51, 41}},     {50, 45, 2, {51, 44}},     {50, 0, 2, {51, 55}},      {50, 34, 3, {51, 55, 33}},
    {0, 34, 1, {33}},          {0, 17, 1, {16}},          {0, 20, 1, {19}},          {0, 14, 1, {13}},
    {0, 23, 1, {22}},          {0, 2, 1, {1}},            {0, 5, 1, {4}},            {0, 11, 1, {10}},
    {0, 8, 1, {7}},            {0, 40, 1, {32}},          {0, 57, 2, {32, 56}},      {34, 0, 1, {33}},
    {34, 2, 1, {35}},          {34, 5, 1, {36}},          {34, 8, 1, {37}},          {34, 11, 2, {39, 10}},
    {34, 40, 2, {39, 32}},     {34, 17, 2, {39, 16}},     {34, 20, 2, {39, 19}},     {34, 14, 2, {39, 13}},
    {34, 23, 2, {39, 22}},     {34, 57, 3, {39, 32, 56}}, {20, 0, 1, {21}},          {17, 0, 1, {18}},
    {14, 0, 1, {15}},          {23, 0, 1, {24}},          {2, 0, 1, {3}},            {2, 34, 2, {3, 33}},
    {2, 5, 2, {3, 4}},         {2, 8, 2, {3, 7}},         {2, 11, 2, {3, 10}},       {2, 40, 2, {3, 32}},
    {2, 57, 3, {3, 32, 56}},   {5, 0, 1, {6}},            {5, 34, 2, {6, 33}},       {5, 2, 2, {6, 1}},
    {5, 8, 2, {6, 7}},         {5, 11, 2, {6, 10}},       {5, 40, 2, {6, 32}},       {5, 57, 3, {6, 32, 56}},
    {11, 0, 1, {12}},          {11, 34, 2, {12, 33}},     {11, 40, 2, {12, 32}},     {11, 57, 3, {12, 32, 56}},
    {8, 0, 1, {9}},            {8, 34, 1, {38}},          {8, 40, 2, {9, 32}},       {8, 57, 3, {9, 32, 56}},
};

// Room for the table and a route from every pose into each hub: the members keep views of the table,
// which therefore never moves.
constexpr uint32_t kRouteRoom = kCrowdPoseRouteCount + 2 * kCrowdPoseCount;

std::vector<CrowdPoseRoute> gRoutes;

bool isPose(int32_t pose) { return pose >= 0 && uint32_t(pose) < kCrowdPoseCount; }

// The count is checked before the loop because it bounds the reads from the three-element pose
// array. Words past the count are not checked.
bool isHubRoute(const CrowdPoseRoute& route)
{
    if (!isPose(route.from) || (route.to != kCrowdHubA && route.to != kCrowdHubC) || route.count < 1 || route.count > 3)
        return false;
    for (int32_t i = 0; i < route.count; ++i)
        if (!isPose(route.poses[i]))
            return false;
    return true;
}

} // namespace

// Reserving before the copy fixes the storage at 220 records (96 + 2 x 62), so later appends do
// not reallocate and leave existing views dangling.
void buildCrowdPoseRoutes()
{
    if (!gRoutes.empty())
        return;
    gRoutes.reserve(kRouteRoom);
    gRoutes.assign(std::begin(kRoutes), std::end(kRoutes));
}

Plinth::PResult readCrowdHubRoutes(std::span<const unsigned char> bytes, std::vector<CrowdPoseRoute>& routes)
{
    // The byte copy below relies on a record being exactly six words with no padding.
    static_assert(sizeof(CrowdPoseRoute) == 6 * sizeof(int32_t));
    routes.clear();
    // With 24-byte records, 48 bytes give two routes, while 50 leave a remainder of 2 and are
    // refused. Zero bytes pass and give an empty list.
    if (bytes.size() % sizeof(CrowdPoseRoute))
        return Plinth::PE_CORRUPT_DATA;
    routes.resize(bytes.size() / sizeof(CrowdPoseRoute));
    if (!routes.empty())
        std::memcpy(routes.data(), bytes.data(), bytes.size());
    // One bad record discards the whole block, so a caller does not receive a partial set.
    if (!std::all_of(routes.begin(), routes.end(), isHubRoute)) {
        routes.clear();
        return Plinth::PE_CORRUPT_DATA;
    }
    return Plinth::PE_OK;
}

void addCrowdHubRoutes(std::span<const CrowdPoseRoute> routes)
{
    // The built-in routes must go in first: the build does nothing on a table that already has
    // entries, so appending to an empty one would shut them out.
    buildCrowdPoseRoutes();
    // The lookup also sees routes appended earlier in this loop, so of two input records with the
    // same pair the first wins. Once the reserved room is full, further routes are dropped
    // silently.
    for (const CrowdPoseRoute& route : routes)
        if (!findCrowdPoseRoute(gRoutes, route.from, route.to) && gRoutes.size() < kRouteRoom)
            gRoutes.push_back(route);
}

// The view's length is fixed when it is taken; routes appended afterwards are seen only through a
// new call.
std::span<const CrowdPoseRoute> getCrowdPoseRoutes() { return gRoutes; }

const CrowdPoseRoute* findCrowdPoseRoute(std::span<const CrowdPoseRoute> routes, int32_t from, int32_t to)
{
    for (const CrowdPoseRoute& route : routes)
        if (route.from == from && route.to == to)
            return &route;
    return nullptr;
}

} // namespace Vornak::dov
