/*
 * Runs one crow as a three-step cycle driven by the frame tick. Initialisation reads the entity's
 * members, seeds the crow's own random counter, and connects the update only when the path
 * animatable is found. Each update advances two independent clocks, one for cawing and one for the
 * cycle; when the cycle's clock runs out, the next phase starts its clips and sets its own length.
 * The path animatable moves the crow while the skeletal one, which may be absent, poses the body.
 */
#include "game/match/stadium/StadiumCrow.h"

#include <cstdio>

#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "game/EntityMembers.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/match/stadium/StadiumSound.h"

namespace Vornak::dov {

using Plinth::PAnimation::PAnimatableComponent;

PLINTH_CLASS_DESCRIPTOR(sStadiumCrowClass,
                        Plinth::PCompiledClassDescriptor<StadiumCrow, Game::SimulationLogic>("StadiumCrow"));

namespace {

// Each crow's counter starts this far from the next crow's, so that no two crows draw alike.
constexpr uint32_t kCounterStride = 1u << 20;

PAnimatableComponent* findPublishedAnimatable(const char* name)
{
    const Plinth::PAssetReference* reference = name ? Plinth::PAssetReference::find(name) : nullptr;
    if (!reference)
        return nullptr;
    const Plinth::PTypedObject asset = reference->getAsset();
    // The type is checked first because the static casts below check nothing at run time; an asset
    // of another class counts as not found.
    if (!asset.m_classDescriptor ||
        !asset.m_classDescriptor->isTypeOf(Plinth::getClassDescriptorFor<PAnimatableComponent>()))
        return nullptr;
    return static_cast<PAnimatableComponent*>(static_cast<Plinth::PComponent*>(asset.m_object));
}

} // namespace

void StadiumCrow::initialise()
{
    Game::SimulationComponent& owner = *getOwner();
    const Plinth::PEntity* entity = owner.getEntity();
    Plinth::PString pathAnimatable;
    if (entity && owner.getCluster()) {
        Game::readEntityMember(*owner.getCluster(), *entity, "NodeAnimatable", pathAnimatable);
        Game::readEntityMember(*owner.getCluster(), *entity, "CrowIndex", mCrowIndex);
    }
    // The counter has to be placed before the first draw, or all crows would share their first caw
    // interval. Crow 3 starts at 3 * 1048576 = 3145728.
    mRandom.mCounter = uint32_t(mCrowIndex) * kCounterStride;
    mCawInterval_s = kLongestCawInterval_s * drawFraction();
    mPathAnimatable = findPublishedAnimatable(pathAnimatable.getText());
    if (!mPathAnimatable) {
        Plinth::PError::report(Plinth::PChannel::Warning, "Crow %d has no path animation \"%s\": it stays on its perch\n",
                               mCrowIndex, pathAnimatable.getText() ? pathAnimatable.getText() : "");
        return;
    }
    // Neighbouring crows start on different paths: crow 7 gets variant 2 and first flies
    // "Crow07_Fly03".
    mPathVariant = mCrowIndex % kPathCount;
    mSkeletalAnimation = Game::findComponent<PAnimatableComponent>(*entity);
    owner.connectEveryTick(&StadiumCrow::update, this);
}

void StadiumCrow::release()
{
    getOwner()->disconnectTick(&StadiumCrow::update, this);
    // Releasing the handle alone would let a caw play on to its end, so it is stopped first.
    mCaw.stop();
    mCaw.release();
}

void StadiumCrow::update(float dt)
{
    mPhaseTime_s += dt;
    mCawTime_s += dt;
    if (mCawTime_s > mCawInterval_s) {
        mCawInterval_s = kLongestCawInterval_s * drawFraction();
        caw();
        mCawTime_s = 0.0f;
    }
    if (mPhaseTime_s > mPhaseDuration_s) {
        mPhaseTime_s = 0.0f;
        advancePhase();
    }
}

void StadiumCrow::advancePhase()
{
    // The stored phase is the one about to begin, and each case stores its successor. A crow in
    // the air after its Fly case therefore already holds Coast.
    switch (mPhase) {
    case Phase::Fly: {
        playBodyClip("Crow_Fly");
        char path[32];
        std::snprintf(path, sizeof path, kPathNameFormat, mCrowIndex, mPathVariant + 1);
        if (mPathAnimatable->playOnceByName(path) != Plinth::PE_OK)
            Plinth::PError::report(Plinth::PChannel::Warning, "Crow %d has no path %s\n", mCrowIndex, path);
        // The flapping lasts 1 to 1.5 s, while the path clip started above runs on into the coast.
        mPhaseDuration_s = 1.0f + 0.5f * drawFraction();
        mPathVariant = (mPathVariant + 1) % kPathCount;
        mPhase = Phase::Coast;
        break;
    }
    case Phase::Coast: {
        playBodyClip("Crow_Coast");
        const Plinth::PAnimation::PAnimationClip* path = mPathAnimatable->getAnimationClipForSlot(0);
        // The coast lasts the path's whole length, counted from the end of the flapping, so the
        // path is over before the crow sits. With no clip in slot 0 the length is 0 and the crow
        // sits at the next update that adds time.
        mPhaseDuration_s = path ? path->getDuration() : 0.0f;
        mPhase = Phase::Sit;
        break;
    }
    case Phase::Sit:
        playBodyClip("Crow_Sit");
        mPhaseDuration_s = 5.0f + 0.2f * drawFraction();
        mPhase = Phase::Fly;
        break;
    }
}

void StadiumCrow::playBodyClip(const char* clip)
{
    if (mSkeletalAnimation)
        mSkeletalAnimation->playLoopingByName(clip);
}

void StadiumCrow::caw() { playStadiumSound(mCaw, kCawSound, getOwner()->getEntity()); }

} // namespace Vornak::dov
