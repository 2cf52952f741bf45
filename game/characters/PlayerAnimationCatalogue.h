#pragma once

// The clips of the player and umpire blend trees as data: which composite node holds each clip node,
// at which child index, with which user id, looping or not, and the animation events it carries. The
// tree builders place the clips from these tables and the media tool makes the animation set from the
// same rows, so a clip name cannot differ between the tree and the set.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Vornak::dov {

// The one animation set every baseball character (players and umpires) binds its tree to.
inline constexpr std::string_view kPlayerAnimationSetName =
    "harvo/media/characters/baseballplayer_animations.ags#BaseballPlayerAnimSet";
inline constexpr std::string_view kReferencePoseClipName = "ReferencePose";
// The skeleton every clip of the set is made for, published beside the set.
inline constexpr std::string_view kPlayerSkeletonName =
    "harvo/media/characters/baseballplayer_animations.ags#BaseballPlayerSkeleton";

// Stand-in lengths are the authored cycle where a length is fixed; 0 means the catalogue fixes none.
inline constexpr float kNoFixedLength = 0.0f;

// One clip node. Rows are in the listing order of the tree: a parent's clips by ascending index, and
// the five bench groups (which reuse the ids 4107 and 4108 for their random choices) one after the other.
struct CatalogueClip {
    std::int32_t parentId;   // the composite node that holds the clip node
    std::int32_t index;      // the clip node's position among the parent's children
    std::int32_t userId;     // the clip node's mUserID; -1 when it has none
    std::string_view name;   // the clip's name in the animation set
    bool looping;
    float length_s;          // kNoFixedLength unless the authored length is fixed
};

// A numbered run of one-shot clips filling a node's children from index 0: the IK pose sets, the
// look-at poses and the trading-card poses. Clip k (from 1) is named stem + k written with two digits.
struct CatalogueClipRun {
    std::int32_t nodeId;
    std::string_view stem;
    std::int32_t count;
    float length_s;
    std::string_view poseMesh;   // the IK mesh asset of an IK or look-at node; empty for other runs
};

// An animation event of a clip: the tag (category bits and sound index) raised at the time.
struct CatalogueEvent {
    std::string_view clip;
    std::uint32_t tag;
    float time_s;
};

struct ClipCatalogue {
    std::string_view title;
    std::span<const CatalogueClip> clips;
    std::span<const CatalogueClipRun> runs;
    std::span<const CatalogueEvent> events;
};

// The movement layer, the standing clips and the look-at poses shared by players and umpires.
const ClipCatalogue& movementCatalogue();
// Fielder idles and stances, the cutoff man, throws, catches, tags, the wave-off and the relaxed idle.
const ClipCatalogue& fieldingCatalogue();
// Batter, hit batter, bunt, runner, pitcher, catcher, bench, reactions, ceremonies, walk cycles, cards.
const ClipCatalogue& battingCatalogue();
// The umpire's calls and idles.
const ClipCatalogue& umpireCatalogue();

// The four catalogues above, in that order.
std::span<const ClipCatalogue* const> allCatalogues();

// Name of clip k (from 1) of a run.
std::string runClipName(const CatalogueClipRun& run, std::int32_t k);

// The row of the clip node with this user id (-1 is no id), or null; searches every catalogue.
const CatalogueClip* findCatalogueClip(std::int32_t userId);
// The run of this node, or null.
const CatalogueClipRun* findCatalogueRun(std::int32_t nodeId);

} // namespace Vornak::dov
