#pragma once
// The ballpark generator: a stadium's field, walls and stands made from the few measures its
// description gives, as surfaces of triangles that the media tools turn into a drawn mesh and into
// the collision bodies of the match.
//
// Coordinates are the match's ballpark frame, in metres: home plate's point at the origin, +x along
// the first-base foul line, +y along the third-base foul line, +z up; first base lies at
// (27.432, 0), second at (27.432, 27.432), third at (0, 27.432), and the pitcher stands 18.44 m
// from home plate on the diagonal, 0.245 m up on the mound. Levels place the generated mesh at the
// origin, so the level's frame is this one.
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace YAML {
class Node;
}

namespace Vornak::Media {

class MediaSource;

// The fixed measures of every diamond.
inline constexpr float kBaseDistance = 27.432f;
inline constexpr float kRubberDistance = 18.44f;
inline constexpr float kMoundHeight = 0.245f;

// What a surface is drawn with: the index of its material in the ballpark mesh.
enum class BallparkMaterial : uint32_t { Grass, Dirt, Chalk, Wall, Stands, Count, Hidden = Count };

// The collision surface identifiers the match gives meaning to: grass and dirt for the ball's
// bounces and impact effects, the ground beyond the outfield fence (a home run), the home-run zone
// above the fence and the foul out-of-play zone above the side walls (contact-only), and plain
// walls and stands.
namespace Surface {
inline constexpr int32_t kWall = 0;
inline constexpr int32_t kBeyondFence = 8;
inline constexpr int32_t kGrass = 11;
inline constexpr int32_t kDirt = 12;
inline constexpr int32_t kHomeRunZone = 31;
inline constexpr int32_t kFoulOutOfPlay = 32;
// Chalk lies flat on the ground it marks and has no body of its own.
inline constexpr int32_t kNone = -1;
} // namespace Surface

// One generated piece: triangles facing outward (counter-clockwise seen from the front), each
// vertex five floats: x, y, z, then texture coordinates s, t.
struct BallparkSurface {
    const char* m_name;
    BallparkMaterial m_material;
    int32_t m_surfaceId;
    std::vector<float> m_vertices;
    std::vector<uint16_t> m_indices;
};

// The measures a stadium's description gives.
struct BallparkDescription {
    // The outfield fence's distance from home plate along the third-base line (left field), the
    // diagonal (centre field) and the first-base line (right field), and its height.
    float m_fenceLeft = 0, m_fenceCentre = 0, m_fenceRight = 0, m_fenceHeight = 0;
    // Foul territory: from each foul line to the wall beside it, and from home plate to the
    // backstop; the height of those walls.
    float m_foulSide = 0, m_backstop = 0, m_wallHeight = 0;
    // The stands behind the walls: how far back they reach and how high they rise above the wall.
    float m_standsDepth = 0, m_standsRise = 0;
    // The ground behind the outfield fence, measured outward from it.
    float m_beyondDepth = 0;
};

// The names the description gives the drawn materials under `materials`, in material order.
inline constexpr const char* kBallparkMaterialNames[] = {"grass", "dirt", "chalk", "wall", "stands"};
static_assert(std::size(kBallparkMaterialNames) == uint32_t(BallparkMaterial::Count));

// The description under the map `ballpark`; false with the source's "file:line: message" refusal.
bool readBallpark(MediaSource& source, const YAML::Node& ballpark, BallparkDescription& out);

// Every surface of the ballpark, in a fixed order.
std::vector<BallparkSurface> generateBallpark(const BallparkDescription& description);

// The fence's distance from home plate in the direction `degrees` from the first-base line
// (0 right field, 45 centre, 90 left): a smooth curve through the three described distances.
float fenceDistance(const BallparkDescription& description, float degrees);

// A seat of the stands: where a member sits, on the stands' slope, and the unit direction across
// the ground in which it looks at the field.
struct BallparkSeat {
    float m_x, m_y, m_z;
    float m_facingX, m_facingY;
};

// The stands' seats: rows 0.9 m apart up the stands, the first half a row behind the wall, and
// along each row seats 0.6 m apart, the first half a seat from its end.
std::vector<BallparkSeat> generateStandSeats(const BallparkDescription& description);

// The highest point of the surface's triangles straight above or below (x, y), when any triangle
// covers that point.
std::optional<float> heightAt(const BallparkSurface& surface, float x, float y);

} // namespace Vornak::Media
