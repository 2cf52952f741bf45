#pragma once
// The builders of the player and umpire blend trees: one free function per sub-tree, each making
// its nodes through the character's node factory (so the character's cluster owns them), naming
// the clips from the catalogue, setting ids, loop flags and events, and returning the root of its
// sub-tree, or null when that node could not be made. A node that cannot be made is reported and
// left out by its parent; nothing is retried.
#include "game/animation/BTIKNode.h"

namespace Plinth::PRendering {
class PMeshInstance;
}
namespace Vornak {
class ClusterObjectFactory;
}
namespace Vornak::Animation {
class BTFSMNode;
class BTLookAtNode;
class BTMaskNode;
class BTMixNode;
class BTNode;
} // namespace Vornak::Animation

namespace Vornak::dov {

using AttachmentCallback = Animation::BTIKNode::AttachmentCallback;

// A character's whole tree: a mix (no id) of the state tree (mask 2013 over state machine 2012) and
// the look-at node 2010 on the character's skeleton.
Animation::BTMixNode* buildPlayerBlendTree(ClusterObjectFactory& factory, Plinth::PRendering::PMeshInstance* skeleton,
                                           AttachmentCallback* callback);
Animation::BTMixNode* buildUmpireBlendTree(ClusterObjectFactory& factory, Plinth::PRendering::PMeshInstance* skeleton,
                                           AttachmentCallback* callback);

// Shared by both trees.
Animation::BTMaskNode* buildLocomotionTree(ClusterObjectFactory& factory);
Animation::BTLookAtNode* buildLookAtNode(ClusterObjectFactory& factory, Plinth::PRendering::PMeshInstance* skeleton,
                                         AttachmentCallback* callback);

// The player's state tree and its sub-trees, in the top state machine's order.
Animation::BTMaskNode* buildPlayerStateTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildMovementLayer(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTFSMNode* buildUpperBodyActionTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTFSMNode* buildFielderIdleTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildCutoffManTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildPitcherTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildPivotThrowTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildCrowHopThrowTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildNoPivotThrowTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildCasualThrowTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildFadeAwayThrowTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildCatcherTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildStandingCatchTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildCatchBaseTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildLineDriveUpTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildLineDriveLeftTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildLineDriveRightTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTFSMNode* buildDiveCatchTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildSlideCatchLeftTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildSlideCatchRightTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildWallCatchLeftTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildWallCatchRightTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildLayTagTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildHitBatterTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildBatterTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTFSMNode* buildBuntTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTFSMNode* buildRunnerTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildBenchTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildReactionTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildHomeRunTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildPreGameTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildPostGameTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildWalkCycleTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildTradingCardTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildRelaxedIdleTree(ClusterObjectFactory& factory);

// The upper-body actions.
Animation::BTFSMNode* buildWaveOffTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildReachTagTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildRunningCatchTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildRunUnderhandCatchTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildRunForehandCatchTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildRunBackhandCatchTree(ClusterObjectFactory& factory, AttachmentCallback* callback);
Animation::BTMixNode* buildCatchRightTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildUnderhandTossTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildDartThrowTree(ClusterObjectFactory& factory);

// The umpire's state tree: mask 2013 over state machine 2012 of its movement layer, calls and idles.
Animation::BTMaskNode* buildUmpireStateTree(ClusterObjectFactory& factory);
Animation::BTMixNode* buildUmpireMovementLayer(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildUmpireCallTree(ClusterObjectFactory& factory);
Animation::BTFSMNode* buildUmpireIdleTree(ClusterObjectFactory& factory);

} // namespace Vornak::dov
