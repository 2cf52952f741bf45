#include "Ballpark.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <tuple>

#include "MediaSource.h"

namespace Vornak::Media {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSqrt2 = 1.41421356f;

// The diamond's fixed parts (the regulation measures, in metres).
constexpr float kInfieldArc = 28.956f;       // dirt edge, from the pitcher's rubber
constexpr float kDirtBeyondLines = 1.0f;     // dirt past the foul lines near the bases
constexpr float kBasePathHalfWidth = 0.914f; // grass starts this far inside the base lines
constexpr float kHomeCircle = 3.962f;
constexpr float kBaseCircle = 2.5f;
constexpr float kMoundCentre = 17.983f; // from home plate on the diagonal
constexpr float kMoundRadius = 2.743f;
constexpr float kMoundTopRadius = 0.8f;
constexpr float kLineWidth = 0.1016f;
constexpr float kBagSize = 0.381f;
constexpr float kBagHeight = 0.06f;
constexpr float kZoneHeight = 40.0f; // contact zones reach this far above their walls

// Flat layers lie a little above one another, so that each is drawn over, and met by the ball
// before, the one it lies on.
constexpr float kGrassLevel = 0.0f;
constexpr float kDirtLevel = 0.01f;
constexpr float kInfieldGrassLevel = 0.02f;
constexpr float kCutoutLevel = 0.03f;
constexpr float kChalkLevel = 0.04f;

// Texture coordinates repeat every this many metres.
constexpr float kTextureScale = 8.0f;
// Points along a curved edge.
constexpr int kArcSteps = 32;
constexpr int kCircleSteps = 32;

struct Point {
    float x, y;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, float f) { return {a.x * f, a.y * f}; }
float lengthOf(Point a) { return std::sqrt(a.x * a.x + a.y * a.y); }
Point normalised(Point a) { return a * (1.0f / lengthOf(a)); }
float crossOf(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// Ground is cut along a grid of cells this many metres wide (see `SurfaceWriter::flat`).
constexpr double kGroundCell = 4.0;

// A point in double precision while a polygon is cut, so that the cuts of neighbouring cells
// round to the same corners.
struct Exact {
    double x, y;
    Exact(double x, double y) : x(x), y(y) {}
    Exact(Point p) : x(p.x), y(p.y) {}
    Point point() const { return {float(x), float(y)}; }
};

double crossOf(const Exact& o, const Exact& a, const Exact& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double areaOf(const std::vector<Exact>& polygon)
{
    double twice = 0;
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        twice += crossOf(polygon[0], polygon[i], polygon[i + 1]);
    return twice / 2;
}

// The part of a polygon on the side of the line `axis` (0 for x, 1 for y) where `sign` times the
// coordinate is at least `sign` times `limit`. Points on the line are placed exactly on it.
std::vector<Exact> clipAt(const std::vector<Exact>& polygon, int axis, double limit, double sign)
{
    const auto along = [axis](const Exact& p) { return axis == 0 ? p.x : p.y; };
    std::vector<Exact> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Exact& a = polygon[i];
        const Exact& b = polygon[(i + 1) % polygon.size()];
        const double da = sign * (along(a) - limit), db = sign * (along(b) - limit);
        if (da >= 0)
            kept.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            Exact cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            (axis == 0 ? cut.x : cut.y) = limit;
            kept.push_back(cut);
        }
    }
    return kept;
}

std::vector<Exact> clipToCell(const std::vector<Exact>& polygon, const Exact& low, const Exact& high)
{
    return clipAt(clipAt(clipAt(clipAt(polygon, 0, low.x, 1), 0, high.x, -1), 1, low.y, 1), 1, high.y, -1);
}

// The polygon without repeated corners and corners on a straight run between their neighbours;
// empty when nothing of area is left.
std::vector<Exact> simplified(std::vector<Exact> polygon)
{
    constexpr double kTolerance = 1e-9;
    bool changed = true;
    while (changed && polygon.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < polygon.size() && polygon.size() >= 3; ++i) {
            const Exact& before = polygon[(i + polygon.size() - 1) % polygon.size()];
            const Exact& after = polygon[(i + 1) % polygon.size()];
            const Exact& at = polygon[i];
            const double in = std::hypot(at.x - before.x, at.y - before.y);
            const double out = std::hypot(after.x - at.x, after.y - at.y);
            const bool straight = std::fabs(crossOf(before, at, after)) <= kTolerance * in * out &&
                                  (at.x - before.x) * (after.x - at.x) + (at.y - before.y) * (after.y - at.y) > 0;
            if (in <= 1e-7 || straight) {
                polygon.erase(polygon.begin() + std::ptrdiff_t(i));
                changed = true;
            }
        }
    }
    if (polygon.size() < 3 || areaOf(polygon) <= 1e-9)
        polygon.clear();
    return polygon;
}

// Every turn to the left: a convex polygon, counter-clockwise, once round.
bool isConvex(const std::vector<Exact>& polygon)
{
    if (polygon.size() < 3)
        return false;
    double turned = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Exact& before = polygon[(i + polygon.size() - 1) % polygon.size()];
        const Exact& after = polygon[(i + 1) % polygon.size()];
        const Exact& at = polygon[i];
        if (crossOf(before, at, after) <= 0)
            return false;
        turned += std::atan2(crossOf(before, at, after),
                             (at.x - before.x) * (after.x - at.x) + (at.y - before.y) * (after.y - at.y));
    }
    return std::fabs(turned - 2 * kPi) < 1e-3;
}

class SurfaceWriter {
public:
    SurfaceWriter(const char* name, BallparkMaterial material, int32_t surfaceId)
        : m_surface{name, material, surfaceId, {}, {}}
    {
    }

    uint16_t vertex(float x, float y, float z, float s, float t)
    {
        const uint16_t index = uint16_t(m_surface.m_vertices.size() / 5);
        m_surface.m_vertices.insert(m_surface.m_vertices.end(), {x, y, z, s, t});
        return index;
    }
    // A point of a flat layer, textured from above; a point met again (a corner that neighbouring
    // cells share) is the same vertex.
    uint16_t ground(Point p, float z)
    {
        const auto [at, added] = m_grounds.try_emplace({p.x, p.y, z}, uint16_t(m_surface.m_vertices.size() / 5));
        if (added)
            vertex(p.x, p.y, z, p.x / kTextureScale, p.y / kTextureScale);
        return at->second;
    }
    void triangle(uint16_t a, uint16_t b, uint16_t c) { m_surface.m_indices.insert(m_surface.m_indices.end(), {a, b, c}); }

    // A flat polygon, star-shaped around `centre`, its corners counter-clockwise seen from above.
    // It is cut along the ground grid, each cell's part triangulated on its own, so that no
    // triangle reaches past its cell: a fan's long thin triangles would all be met by every probe
    // near its centre.
    void flat(Point centre, std::span<const Point> corners, float z)
    {
        const std::vector<Exact> polygon(corners.begin(), corners.end());
        Exact low = polygon[0], high = polygon[0];
        for (const Exact& corner : polygon) {
            low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
            high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
        }
        const auto first = [](double v) { return int(std::floor(v / kGroundCell)); };
        const auto last = [](double v) { return int(std::ceil(v / kGroundCell)); };
        for (int row = first(low.y); row < last(high.y); ++row) {
            for (int column = first(low.x); column < last(high.x); ++column) {
                const Exact cellLow{column * kGroundCell, row * kGroundCell};
                const Exact cellHigh{cellLow.x + kGroundCell, cellLow.y + kGroundCell};
                // The cell's part of each of the fan's triangles: convex, so exact whatever the
                // polygon's shape; their sum is the area the cell's part must have.
                std::vector<std::vector<Exact>> sectors;
                double area = 0;
                for (size_t i = 0; i < polygon.size(); ++i) {
                    const std::vector<Exact> triangle{centre, polygon[i], polygon[(i + 1) % polygon.size()]};
                    std::vector<Exact> piece = simplified(clipToCell(triangle, cellLow, cellHigh));
                    if (piece.size() >= 3) {
                        area += areaOf(piece);
                        sectors.push_back(std::move(piece));
                    }
                }
                // The polygon cut by the cell as one piece, where it is convex (a concave
                // polygon's cut may be concave or hold bridges along the cell's sides).
                const std::vector<Exact> whole = simplified(clipToCell(polygon, cellLow, cellHigh));
                if (isConvex(whole) && std::fabs(areaOf(whole) - area) <= 1e-6 * kGroundCell * kGroundCell)
                    convex(whole, z);
                else {
                    for (const std::vector<Exact>& piece : sectors)
                        convex(piece, z);
                }
            }
        }
    }
    // A band between two rows of points (counter-clockwise seen from above when the inner row
    // runs counter-clockwise), the inner at `innerZ`, the outer at `outerZ`.
    void band(std::span<const Point> inner, std::span<const Point> outer, float innerZ, float outerZ)
    {
        for (size_t i = 0; i + 1 < inner.size(); ++i) {
            const uint16_t a = ground(inner[i], innerZ), b = ground(inner[i + 1], innerZ);
            const uint16_t c = ground(outer[i + 1], outerZ), d = ground(outer[i], outerZ);
            triangle(a, d, c);
            triangle(a, c, b);
        }
    }
    // Upright quads along a path from `bottom` to `top`, seen from both sides (walls are met and
    // looked at from either side).
    void wall(std::span<const Point> path, float bottom, float top)
    {
        float along = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const float next = along + lengthOf(path[i + 1] - path[i]);
            const Point a = path[i], b = path[i + 1];
            const uint16_t corners[4] = {
                vertex(a.x, a.y, bottom, along / kTextureScale, bottom / kTextureScale),
                vertex(b.x, b.y, bottom, next / kTextureScale, bottom / kTextureScale),
                vertex(b.x, b.y, top, next / kTextureScale, top / kTextureScale),
                vertex(a.x, a.y, top, along / kTextureScale, top / kTextureScale),
            };
            triangle(corners[0], corners[1], corners[2]);
            triangle(corners[0], corners[2], corners[3]);
            triangle(corners[0], corners[2], corners[1]);
            triangle(corners[0], corners[3], corners[2]);
            along = next;
        }
    }
    // A flat quad, its corners counter-clockwise seen from above.
    void quad(const Point (&corners)[4], float z) { flat(corners[0] + (corners[2] - corners[0]) * 0.5f, corners, z); }

    BallparkSurface take() { return std::move(m_surface); }

private:
    // A convex polygon, counter-clockwise, as a strip zigzagging between its two ends: each
    // triangle spans a slice of it, where a fan's would all meet at one corner.
    void convex(std::span<const Exact> corners, float z)
    {
        size_t low = 0, high = corners.size() - 1;
        for (bool fromLow = true; high - low >= 2; fromLow = !fromLow) {
            const size_t middle = fromLow ? low + 1 : high - 1;
            const uint16_t a = ground(corners[low].point(), z), b = ground(corners[middle].point(), z);
            triangle(a, b, ground(corners[high].point(), z));
            (fromLow ? low : high) = middle;
        }
    }

    BallparkSurface m_surface;
    std::map<std::tuple<float, float, float>, uint16_t> m_grounds;
};

std::vector<Point> circle(Point centre, float radius, int steps = kCircleSteps)
{
    std::vector<Point> points;
    for (int i = 0; i < steps; ++i) {
        const float angle = 2 * kPi * float(i) / float(steps);
        points.push_back(centre + Point{std::cos(angle), std::sin(angle)} * radius);
    }
    return points;
}

// A path moved `distance` to its right (outward, for a path that runs counter-clockwise around
// the field), its corners mitred.
std::vector<Point> offset(std::span<const Point> path, float distance)
{
    std::vector<Point> moved;
    for (size_t i = 0; i < path.size(); ++i) {
        const Point before = i > 0 ? normalised(path[i] - path[i - 1]) : normalised(path[1] - path[0]);
        const Point after = i + 1 < path.size() ? normalised(path[i + 1] - path[i]) : before;
        const Point right = normalised(Point{before.y + after.y, -(before.x + after.x)});
        const float cosine = right.x * before.y - right.y * before.x;
        moved.push_back(path[i] + right * (distance / cosine));
    }
    return moved;
}

// The outfield fence from the right-field pole to the left-field pole.
std::vector<Point> fenceLine(const BallparkDescription& description)
{
    std::vector<Point> points;
    for (int i = 0; i <= kArcSteps; ++i) {
        const float degrees = 90.0f * float(i) / float(kArcSteps);
        const float radians = degrees * kPi / 180.0f;
        points.push_back(Point{std::cos(radians), std::sin(radians)} * fenceDistance(description, degrees));
    }
    // Exactly on the foul lines, whatever the rounding of the cosine.
    points.front().y = 0;
    points.back().x = 0;
    return points;
}

// The walls of foul territory from the left-field pole round behind home plate to the right-field
// pole: along the third-base side, the backstop's two corners, along the first-base side.
std::vector<Point> foulWallLine(const BallparkDescription& description)
{
    const float side = description.m_foulSide;
    const float corner = side - description.m_backstop * kSqrt2;
    return {{0, description.m_fenceLeft},  {-side, description.m_fenceLeft}, {-side, corner},
            {corner, -side},               {description.m_fenceRight, -side}, {description.m_fenceRight, 0}};
}

void addDiamond(std::vector<BallparkSurface>& surfaces)
{
    const Point rubber{kRubberDistance / kSqrt2, kRubberDistance / kSqrt2};
    const Point bases[3] = {{kBaseDistance, 0}, {kBaseDistance, kBaseDistance}, {0, kBaseDistance}};

    // The dirt: the arc around the rubber, reaching a little past the foul lines.
    SurfaceWriter dirt("InfieldDirt", BallparkMaterial::Dirt, Surface::kDirt);
    const std::vector<Point> arc = circle(rubber, kInfieldArc, 2 * kCircleSteps);
    std::vector<Point> outline;
    for (const Exact& corner : clipAt(clipAt({arc.begin(), arc.end()}, 0, -kDirtBeyondLines, 1), 1, -kDirtBeyondLines, 1))
        outline.push_back(corner.point());
    dirt.flat(rubber, outline, kDirtLevel);
    surfaces.push_back(dirt.take());

    SurfaceWriter grass("InfieldGrass", BallparkMaterial::Grass, Surface::kGrass);
    const float low = kBasePathHalfWidth, high = kBaseDistance - kBasePathHalfWidth;
    grass.quad({{low, low}, {high, low}, {high, high}, {low, high}}, kInfieldGrassLevel);
    surfaces.push_back(grass.take());

    // Dirt around home plate and the bases, and the mound: a cone with a flat top around the
    // rubber.
    SurfaceWriter cutouts("Cutouts", BallparkMaterial::Dirt, Surface::kDirt);
    cutouts.flat({0, 0}, circle({0, 0}, kHomeCircle), kCutoutLevel);
    for (const Point& base : bases)
        cutouts.flat(base, circle(base, kBaseCircle), kCutoutLevel);
    const Point moundCentre{kMoundCentre / kSqrt2, kMoundCentre / kSqrt2};
    std::vector<Point> foot = circle(moundCentre, kMoundRadius), top = circle(moundCentre, kMoundTopRadius);
    foot.push_back(foot.front());
    top.push_back(top.front());
    cutouts.band(top, foot, kMoundHeight, kCutoutLevel);
    top.pop_back();
    cutouts.flat(moundCentre, top, kMoundHeight);
    surfaces.push_back(cutouts.take());
}

void addChalk(std::vector<BallparkSurface>& surfaces, const BallparkDescription& description)
{
    SurfaceWriter chalk("Chalk", BallparkMaterial::Chalk, Surface::kNone);
    const float half = kLineWidth / 2;
    const float right = description.m_fenceRight, left = description.m_fenceLeft;
    chalk.quad({{0, -half}, {right, -half}, {right, half}, {0, half}}, kChalkLevel);
    chalk.quad({{-half, 0}, {half, 0}, {half, left}, {-half, left}}, kChalkLevel);
    const float bag = kBagSize / 2;
    for (const Point base : {Point{kBaseDistance, 0}, Point{kBaseDistance, kBaseDistance}, Point{0, kBaseDistance}})
        chalk.quad({base + Point{-bag, -bag}, base + Point{bag, -bag}, base + Point{bag, bag}, base + Point{-bag, bag}},
                   kBagHeight);
    // Home plate: its point at the origin, its back edges along the foul lines.
    const Point plate[] = {{0, 0}, {0.3048f, 0}, {0.4575f, 0.1527f}, {0.1527f, 0.4575f}, {0, 0.3048f}};
    chalk.flat({0.2f, 0.2f}, plate, kChalkLevel);
    // The pitcher's rubber, across the diagonal with its front edge at the pitcher's spot.
    const Point along{1 / kSqrt2, 1 / kSqrt2}, across{-1 / kSqrt2, 1 / kSqrt2};
    const Point front = along * kRubberDistance;
    const Point back = front + along * 0.152f;
    chalk.quad({front - across * 0.305f, back - across * 0.305f, back + across * 0.305f, front + across * 0.305f},
               kMoundHeight + 0.005f);
    surfaces.push_back(chalk.take());
}

void addEnclosure(std::vector<BallparkSurface>& surfaces, const BallparkDescription& description)
{
    const std::vector<Point> fence = fenceLine(description);
    const std::vector<Point> foulWalls = foulWallLine(description);
    const Point centre{kBaseDistance / 2, kBaseDistance / 2};

    // The field's grass out to the walls: the fence, then the foul walls back to its start.
    std::vector<Point> field = fence;
    field.insert(field.end(), foulWalls.begin() + 1, foulWalls.end() - 1);
    SurfaceWriter grass("Grass", BallparkMaterial::Grass, Surface::kGrass);
    grass.flat(centre, field, kGrassLevel);
    surfaces.push_back(grass.take());

    SurfaceWriter beyond("BeyondFence", BallparkMaterial::Grass, Surface::kBeyondFence);
    beyond.band(fence, offset(fence, description.m_beyondDepth), kGrassLevel, kGrassLevel);
    surfaces.push_back(beyond.take());

    SurfaceWriter walls("Walls", BallparkMaterial::Wall, Surface::kWall);
    walls.wall(fence, kGrassLevel, description.m_fenceHeight);
    walls.wall(foulWalls, kGrassLevel, description.m_wallHeight);
    surfaces.push_back(walls.take());

    SurfaceWriter stands("Stands", BallparkMaterial::Stands, Surface::kWall);
    stands.band(foulWalls, offset(foulWalls, description.m_standsDepth), description.m_wallHeight,
                description.m_wallHeight + description.m_standsRise);
    surfaces.push_back(stands.take());

    SurfaceWriter homeRun("HomeRunZone", BallparkMaterial::Hidden, Surface::kHomeRunZone);
    homeRun.wall(fence, description.m_fenceHeight, description.m_fenceHeight + kZoneHeight);
    surfaces.push_back(homeRun.take());

    SurfaceWriter outOfPlay("FoulOutOfPlayZone", BallparkMaterial::Hidden, Surface::kFoulOutOfPlay);
    outOfPlay.wall(foulWalls, description.m_wallHeight, description.m_wallHeight + kZoneHeight);
    surfaces.push_back(outOfPlay.take());
}

} // namespace

std::vector<BallparkSeat> generateStandSeats(const BallparkDescription& description)
{
    constexpr float kRowSpacing = 0.9f;
    constexpr float kSeatSpacing = 0.6f;
    const std::vector<Point> walls = foulWallLine(description);
    std::vector<BallparkSeat> seats;
    for (float back = kRowSpacing / 2; back < description.m_standsDepth; back += kRowSpacing) {
        const std::vector<Point> row = offset(walls, back);
        const float z = description.m_wallHeight + description.m_standsRise * back / description.m_standsDepth;
        // How far along the next segment its first seat sits: the spacing runs on round the corners.
        float next = kSeatSpacing / 2;
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            const float length = lengthOf(row[i + 1] - row[i]);
            const Point along = normalised(row[i + 1] - row[i]);
            // The path runs counter-clockwise round the field, which lies to its left.
            const Point field{-along.y, along.x};
            for (; next <= length; next += kSeatSpacing) {
                const Point at = row[i] + along * next;
                seats.push_back({at.x, at.y, z, field.x, field.y});
            }
            next -= length;
        }
    }
    return seats;
}

float fenceDistance(const BallparkDescription& description, float degrees)
{
    // The quadratic through the three distances at 0, 45 and 90 degrees.
    const float u = degrees / 90.0f;
    return description.m_fenceRight * (1 - u) * (1 - 2 * u) + description.m_fenceCentre * 4 * u * (1 - u) +
           description.m_fenceLeft * u * (2 * u - 1);
}

std::vector<BallparkSurface> generateBallpark(const BallparkDescription& description)
{
    std::vector<BallparkSurface> surfaces;
    addEnclosure(surfaces, description);
    addDiamond(surfaces);
    addChalk(surfaces, description);
    return surfaces;
}

std::optional<float> heightAt(const BallparkSurface& surface, float x, float y)
{
    std::optional<float> highest;
    const std::vector<float>& v = surface.m_vertices;
    for (size_t i = 0; i + 2 < surface.m_indices.size(); i += 3) {
        const float* a = &v[surface.m_indices[i] * 5];
        const float* b = &v[surface.m_indices[i + 1] * 5];
        const float* c = &v[surface.m_indices[i + 2] * 5];
        // Barycentric weights of (x, y) in the triangle's plan; upright triangles have none.
        const float area = crossOf({b[0] - a[0], b[1] - a[1]}, {c[0] - a[0], c[1] - a[1]});
        if (std::fabs(area) < 1e-9f)
            continue;
        const float wb = crossOf({x - a[0], y - a[1]}, {c[0] - a[0], c[1] - a[1]}) / area;
        const float wc = crossOf({b[0] - a[0], b[1] - a[1]}, {x - a[0], y - a[1]}) / area;
        const float wa = 1 - wb - wc;
        constexpr float kEdge = -1e-5f;
        if (wa < kEdge || wb < kEdge || wc < kEdge)
            continue;
        const float z = wa * a[2] + wb * b[2] + wc * c[2];
        highest = std::max(highest.value_or(z), z);
    }
    return highest;
}

bool readBallpark(MediaSource& source, const YAML::Node& ballpark, BallparkDescription& out)
{
    YAML::Node fence, foul, stands;
    if (!source.readMap(ballpark, "fence", fence) || !source.readMap(ballpark, "foul_territory", foul) ||
        !source.readMap(ballpark, "stands", stands))
        return false;
    // Every fielder's spot (the centre fielder's lies 95.7 m out) stays inside the fence.
    if (!source.readFloat(fence, "left", 90.0f, 160.0f, out.m_fenceLeft) ||
        !source.readFloat(fence, "centre", 100.0f, 180.0f, out.m_fenceCentre) ||
        !source.readFloat(fence, "right", 90.0f, 160.0f, out.m_fenceRight) ||
        !source.readFloat(fence, "height", 0.5f, 20.0f, out.m_fenceHeight) ||
        // The dugouts and on-deck circles lie up to 18.3 m from the foul lines.
        !source.readFloat(foul, "side", 18.5f, 40.0f, out.m_foulSide) ||
        !source.readFloat(foul, "backstop", 15.0f, 40.0f, out.m_backstop) ||
        !source.readFloat(foul, "wall_height", 0.5f, 10.0f, out.m_wallHeight) ||
        !source.readFloat(stands, "depth", 1.0f, 100.0f, out.m_standsDepth) ||
        !source.readFloat(stands, "rise", 0.0f, 60.0f, out.m_standsRise) ||
        !source.readFloat(ballpark, "beyond_fence", 1.0f, 100.0f, out.m_beyondDepth))
        return false;
    // The backstop's corners must lie behind home plate, between the side walls.
    if (!(out.m_backstop * kSqrt2 > out.m_foulSide))
        return source.refuse(foul["backstop"], "the backstop must lie farther behind home plate than "
                                               "\"side\" divided by the square root of 2");
    // The fence's curve must stay near what is described: never nearer than the shortest distance,
    // nor more than a tenth beyond the longest.
    const float shortest = std::min({out.m_fenceLeft, out.m_fenceCentre, out.m_fenceRight});
    const float longest = std::max({out.m_fenceLeft, out.m_fenceCentre, out.m_fenceRight});
    for (int degrees = 0; degrees <= 90; ++degrees) {
        const float distance = fenceDistance(out, float(degrees));
        if (distance < shortest - 0.5f || distance > longest * 1.1f)
            return source.refuse(fence, "the fence's three distances make no smooth curve");
    }
    return true;
}

} // namespace Vornak::Media
