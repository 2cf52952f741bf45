#pragma once
// An umpire as a character: who he is (his row of the umpires table and the crew's voice set),
// where he stands (his post, answered by his attribute query) and his blend tree, whose node cache
// holds the calls and idles as well as the movement layer every character has.
#include <cstdint>
#include <memory>

#include "engine/core/maths/PMatrix.h"
#include "game/animation/BTIKNode.h"
#include "game/characters/BaseballCharacter.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/appearance/CharacterBody.h"
#include "game/characters/StateMachineData.h"

namespace Plinth::PRendering {
class PMaterial;
}

namespace Vornak::Game {
class DbDescriptor;
class DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov {

class UmpireBase : public BaseballCharacter, public Animation::BTIKNode::AttachmentCallback {
public:
    PLINTH_REFLECTED_CLASS(UmpireBase);

    // The attribute query of one umpire; :1 is the umpire's id.
    static const char* const kAttributeQuery;

    // The crew's hat and mask materials are shared by its umpires; none leaves the props bare.
    UmpireBase(uint32_t voiceSet, uint32_t umpireId, Plinth::PRendering::PMaterial* hatMaterial = nullptr,
               Plinth::PRendering::PMaterial* maskMaterial = nullptr);
    ~UmpireBase() override;

    // The character's, then the attribute query when a save is given.
    void loadResources() override;

    bool isMale() const override { return true; }
    // The body of his appearance in the character's cluster, dressed in the crew's outfit over his
    // skin tone; PE_NOT_FOUND without a body, or when a level's body has no material.
    Plinth::PResult applyAppearance() override;
    // A mix of the umpire's state tree and the look-at node, with the umpire as its attachment.
    Animation::BTNode* buildBlendTree(ClusterObjectFactory& factory) override;
    Plinth::PResult bindAnimationTree(Plinth::PAnimation::PAnimationSet* set) override;
    StateMachineData* getStateMachineData() override { return &mAnimationData; }
    UmpireStateMachineData& getUmpireData() { return mAnimationData; }

    // Every pose mesh of the umpire's tree works in the umpire's own frame.
    void getAttachment(int32_t userID, Plinth::PMatrix4x3*& attachment) override;


    // Null until his body is built, and when it could not be.
    const CharacterBody* body() const { return mBody.get(); }

    uint32_t getUmpireId() const { return mUmpireId; }
    uint32_t getVoiceSet() const { return mVoiceSet; }
    Plinth::PRendering::PMaterial* getHatMaterial() const { return mHatMaterial; }
    Plinth::PRendering::PMaterial* getMaskMaterial() const { return mMaskMaterial; }
    int32_t getPostIndex() const { return mPostIndex; }
    void setPostIndex(int32_t post) { mPostIndex = post; }
    bool isHomePlateUmpire() const { return mPostIndex == 0; }

    // His post, his body and head, and then his head props from his attribute row.
    void onAttributes(const Game::DbQueryResult* result);

private:
    void createHeadProps();

    uint32_t mUmpireId;
    uint32_t mVoiceSet;
    Plinth::PRendering::PMaterial* mHatMaterial;
    Plinth::PRendering::PMaterial* mMaskMaterial;
    int32_t mPostIndex = 0;
    UmpireStateMachineData mAnimationData;
    std::unique_ptr<CharacterBody> mBody;
    Plinth::PMatrix4x3 mAttachment = Plinth::PMatrix4x3::identity();
};

} // namespace Vornak::dov
