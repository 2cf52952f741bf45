#pragma once
// The two per-bone masks of the character trees, made once in the process over the player
// animation set and found by name by every later character: the pelvis mask (put on the top mask
// node while the movement layer plays) and the upper-body mask (put on the locomotion mask node
// while an upper-body action plays over moving legs).
namespace Plinth {
class PCluster;
}
namespace Plinth::PAnimation {
class PAnimationSet;
}
namespace Plinth::PRendering {
class PMeshInstance;
}
namespace Vornak::Animation {
class TargetMask;
}

namespace Vornak::dov {

constexpr const char* kPelvisBlendMaskName = "PelvisBlendMask";
constexpr const char* kUpperBodyBlendMaskName = "UpperBodyBlendMask";

// The mask registered under its name, else a new one in the cluster over the set, its bones (looked
// up in the skeleton) weighted 0, registered under the name. Null when it cannot be made.
Animation::TargetMask* makePelvisBlendMask(Plinth::PCluster& cluster, Plinth::PAnimation::PAnimationSet* set,
                                           const Plinth::PRendering::PMeshInstance* skeleton);
Animation::TargetMask* makeUpperBodyBlendMask(Plinth::PCluster& cluster, Plinth::PAnimation::PAnimationSet* set,
                                              const Plinth::PRendering::PMeshInstance* skeleton);

} // namespace Vornak::dov
