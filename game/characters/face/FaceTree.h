#pragma once
// The face's own small blend tree: it drives the head's morph weights, the eye material and the
// eyelashes rather than bones. Its clips, like the body's, are data: the tree builder places them
// from this table and the media tool makes the face animation set from the same rows.
#include <cstdint>
#include <span>
#include <string_view>

namespace Vornak {
class ClusterObjectFactory;
}
namespace Vornak::Animation {
class BTMixNode;
}

namespace Vornak::dov {

// Published with the heads; every head's face tree binds to it.
inline constexpr std::string_view kFaceAnimationSetName = "Mardo2_animSet";

namespace FaceId {
// The two state machines under the face tree's mix: expressions, then eye shapes.
constexpr int32_t kExpressions = 8001;
constexpr int32_t kEyeShapes = 8002;

constexpr int32_t kChewGum = 7001;
constexpr int32_t kSleepy = 7002;
constexpr int32_t kNervous = 7003;
constexpr int32_t kFocused = 7004;
constexpr int32_t kIntimidating = 7005;
constexpr int32_t kTough = 7006;
constexpr int32_t kBored = 7007;
constexpr int32_t kSmug = 7008;
constexpr int32_t kHappy = 7009;
constexpr int32_t kCrying = 7010;
constexpr int32_t kDejected = 7011;
constexpr int32_t kUnconscious = 7012;
constexpr int32_t kMiserable = 7013;
constexpr int32_t kSnarl = 7014;
constexpr int32_t kFurious = 7015;
constexpr int32_t kEcstatic = 7016;
constexpr int32_t kShocked = 7017;
constexpr int32_t kWide = 7018;
constexpr int32_t kAsian = 7019;
} // namespace FaceId

// One looping clip of a face state machine, at `index` among its states. A clip with a voice tag
// raises it once, at its start; 0 means none.
struct FaceClip {
    int32_t parentId;
    int32_t index;
    int32_t userId;
    std::string_view name;
    uint32_t voiceTag;
};

// Every clip of the face tree, the expressions' then the eye shapes', in state order.
std::span<const FaceClip> faceClips();

// A mix (no id) of the expression machine 8001 and the eye-shape machine 8002; null when a node
// cannot be made.
Animation::BTMixNode* buildFaceTree(ClusterObjectFactory& factory);

} // namespace Vornak::dov
