#include "game/characters/parts/CharacterEditableParts.h"

#include "game/characters/BaseballCharacter.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/face/CharacterHead.h"

namespace Vornak::dov {

CharacterEditableParts::CharacterEditableParts(BaseballCharacter& character)
    : mCharacter(character), mHair(mHead, *this), mFacialHair(mHead), mEyeball(mHead), mFaceConfiguration(*this)
{
    for (EditablePart* part : std::initializer_list<EditablePart*>{&mHead, &mHair, &mFacialHair, &mEyeball,
                                                                    &mFaceConfiguration})
        registerPart(*part);
}

CharacterEditableParts::~CharacterEditableParts() = default;

void CharacterEditableParts::registerPart(EditablePart& part)
{
    if (mPartCount < kPartCapacity)
        mParts[mPartCount++] = &part;
}

void CharacterEditableParts::broadcast(const AppearanceAttribute& entry)
{
    for (EditablePart* part : parts())
        part->apply(entry);
}

void CharacterEditableParts::broadcastAll(const CharacterAppearance& appearance)
{
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind)
        broadcast(appearance.getEntry(AppearanceKind(kind)));
}

void CharacterEditableParts::attachHead(CharacterHead* head)
{
    if (!head)
        releaseHeadProps();
    mHead.setHead(head);
    if (head)
        mHead.setTints(head->variation(0), head->variation(1));
}

Plinth::PResult CharacterEditableParts::createHeadProp(HeadPropKind, Plinth::PGeometry::PMaterialSet*, bool, bool)
{
    return Plinth::PE_NOT_INITIALISED;
}

Plinth::PResult CharacterEditableParts::fitHeadProp(HeadPropKind) { return Plinth::PE_NOT_FOUND; }

void CharacterEditableParts::fitHeadProps()
{
    for (uint32_t kind = 0; kind < kHeadPropKindCount; ++kind)
        fitHeadProp(HeadPropKind(kind));
}

void CharacterEditableParts::showHeadProp(HeadPropKind, bool) {}

void CharacterEditableParts::followHead() {}

Plinth::PResult CharacterEditableParts::setEyeConfiguration(int32_t) { return Plinth::PE_NOT_INITIALISED; }

void CharacterEditableParts::setDisposition(int32_t) {}

Plinth::PScene::PNode* CharacterEditableParts::findNamedSceneNode(const char*) { return nullptr; }

void CharacterEditableParts::releaseHeadProps() { mHeadProps.clear(); }

} // namespace Vornak::dov
