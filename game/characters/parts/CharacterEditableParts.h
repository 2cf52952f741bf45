#pragma once
// What every character (player and umpire) can have changed of his look: the editable parts he
// owns, offered each appearance entry in the order they were registered, and the props on his
// head, which follow his head and his hair. The block owns the head's parts (head, hair, facial
// hair, eyes, face) and registers them first; a player adds his body and his names after them.
// The parts act on the head once the character has built it (attachHead).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "game/characters/parts/CharacterHeadProp.h"
#include "game/characters/parts/EyeballEditablePart.h"
#include "game/characters/parts/FaceConfigurationEditablePart.h"
#include "game/characters/parts/FacialHairEditablePart.h"
#include "game/characters/parts/HairEditablePart.h"
#include "game/characters/parts/HeadEditablePart.h"

namespace Plinth::PRendering {
class PMaterial;
}
namespace Plinth::PScene {
class PNode;
}

namespace Vornak::dov {

class BaseballCharacter;
class CharacterAppearance;
class CharacterHead;
struct FaceRecord;

class CharacterEditableParts {
public:
    static constexpr uint32_t kPartCapacity = 8;
    // The eye sets of eye configurations 0 and 1; any other uses kBaseEyeSet.
    static constexpr const char* kEyeSets[2] = {"Wide", "Asian"};
    static constexpr const char* kBaseEyeSet = "Base";

    explicit CharacterEditableParts(BaseballCharacter& character);
    ~CharacterEditableParts();
    CharacterEditableParts(const CharacterEditableParts&) = delete;
    CharacterEditableParts& operator=(const CharacterEditableParts&) = delete;

    // Appends the part to the list every entry is offered to (a full list keeps its parts).
    void registerPart(EditablePart& part);
    std::span<EditablePart* const> parts() const { return {mParts.data(), mPartCount}; }
    // Offers the entry to every registered part, in list order.
    void broadcast(const AppearanceAttribute& entry);
    // Every entry of the appearance, kind by kind.
    void broadcastAll(const CharacterAppearance& appearance);

    // The head the parts act on (the head part takes its two tints from it); null when the head
    // goes, which takes the head props with it.
    void attachHead(CharacterHead* head);
    CharacterHead* getHead() const { return mHead.head(); }

    HeadEditablePart& head() { return mHead; }
    HairEditablePart& hair() { return mHair; }
    FacialHairEditablePart& facialHair() { return mFacialHair; }
    EyeballEditablePart& eyeball() { return mEyeball; }
    FaceConfigurationEditablePart& faceConfiguration() { return mFaceConfiguration; }
    BaseballCharacter& character() const { return mCharacter; }

    // A prop on the head, one instance on each of the head's levels, drawn with the material's
    // values (none: the mesh's own), then fitted to the head and hair. PE_NOT_INITIALISED without a head,
    // PE_NOT_FOUND when a level's mesh is missing, PE_OUT_OF_MEMORY when the prop cannot be made;
    // nothing is left behind on failure.
    Plinth::PResult createHeadProp(HeadPropKind kind, Plinth::PRendering::PMaterial* material, bool hairVariant,
                                   bool headPrefix);
    std::span<const std::unique_ptr<CharacterHeadProp>> headProps() const { return mHeadProps; }
    // Places every prop of the kind on the current head and hair: the prop's meshes become the
    // head's (and style's) own, at the placement node the media give for them. PE_NOT_FOUND, the
    // prop left where it was, when the placement node or a mesh is missing.
    Plinth::PResult fitHeadProp(HeadPropKind kind);
    // Hat, Helm, CatcherMask, CatcherMaskFrame, in that order.
    void fitHeadProps();
    // Shows or hides every prop of the kind.
    void showHeadProp(HeadPropKind kind, bool shown);
    // The props' world matrices follow the head (called as the head follows its bone).
    void followHead();

    // The eyes on the eye configuration's nodes: 0 "Wide", 1 "Asian", any other "Base"; the head's
    // eye-shape machine follows. PE_NOT_FOUND, reported with the nodes' name and nothing changed,
    // when the head's nodes of that set are missing; PE_NOT_INITIALISED without a head.
    Plinth::PResult setEyeConfiguration(int32_t index);
    // The character's expression (and the expression player's, when he has one) takes the
    // disposition (0-6) and starts its idle face.
    void setDisposition(int32_t index);
    void setExpressionPlayer(FaceRecord* face) { mExpressionPlayer = face; }

    // The first node of the loaded clusters with the name; null when none has it.
    static Plinth::PScene::PNode* findNamedSceneNode(const char* name);

private:
    void releaseHeadProps();
    // The prop's meshes and placement for the current head and hair.
    Plinth::PResult fit(CharacterHeadProp& prop);

    BaseballCharacter& mCharacter;
    HeadEditablePart mHead;
    HairEditablePart mHair;
    FacialHairEditablePart mFacialHair;
    EyeballEditablePart mEyeball;
    FaceConfigurationEditablePart mFaceConfiguration;
    std::array<EditablePart*, kPartCapacity> mParts{};
    uint32_t mPartCount = 0;
    std::vector<std::unique_ptr<CharacterHeadProp>> mHeadProps;
    FaceRecord* mExpressionPlayer = nullptr;
};

} // namespace Vornak::dov
