#pragma once
// The batter's bat: a two-sphere body in the game's physics world that the batting code equips,
// swings and hides, the knock it makes on contact, and its model in one of the bat colours, carried
// at the batter's hand joint while equipped. It keeps the effects of its swing, which follow it.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/diagnostics/PResult.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "game/SimulationLogic.h"
#include "game/characters/PropModel.h"

namespace Plinth {
class PWorld;
}
namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Vornak::Graphics {
class VfxInstance;
class VfxTemplate;
} // namespace Vornak::Graphics

namespace Vornak::Physics {
class PhysicsWorldHook;
class RigidBodyMetadata;
struct CollisionRecord;
} // namespace Vornak::Physics

namespace Vornak::dov {

class Bat : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Bat);

    static constexpr uint32_t kSurface = 3;
    static constexpr uint8_t kCollisionGroup = 9;
    static constexpr float kMass = 2.0f;
    static constexpr uint32_t kContactSound = 113;
    // A contact softer than this makes no sound.
    static constexpr float kContactSoundAmount = 0.07f;
    static constexpr const char* kModelName = "harvo/media/characters/export/Props/Props_Bat.DAE#Bat1";
    static constexpr uint32_t kColourCount = 8;
    // The colours, one row of eight cells.
    static constexpr const char* kColourMap = "harvo/media/maps/indexed_material_sets.ags#CM_BatColors";
    // The swing's effect by the swing's kind (the computer's, a contact swing, a power swing), and
    // the glow of a power swing loaded to at least kSluggerLoad.
    static constexpr const char* kSwingEffects[3] = {"BatSwingMd", "BatSwingSm", "BatSwingLg"};
    static constexpr const char* kSluggerEffect = "SluggerBat";
    static constexpr float kSluggerLoad = 0.9f;

    Bat();
    // Takes the body out of its world, before that world goes.
    ~Bat() override;

    // The metadata (surface 3); the game world's hook as host when none was given; the model in the
    // draw world, hidden, following the bat's node, and its colour: one draw of the shared counter,
    // that cell of the bat colours in the model's first material's "MaterialColour"; the effect
    // templates.
    void loadResources() override;
    // The disabled body in the host's world, then the contact sound on its contacts.
    void initialise() override;
    // Its effects at once (they follow its model), the metadata and the model.
    void release() override;
    // Handle and barrel spheres, the centre of mass between them, material "dovPhysMat3", group 9.
    // PE_NOT_INITIALISED without a host world; PE_NOT_FOUND, reported by name, without the
    // material; else the world's result.
    Plinth::PResult createBody();

    void setHost(Physics::PhysicsWorldHook* host) { mHost = host; }
    // Given before the entity is wired: the engine world the model is drawn in.
    void setDrawWorld(Plinth::PWorld* world) { mDrawWorld = world; }
    // Equipped: the model shown at the hand joint of the batter's skeleton (handPropJoint), through
    // the entity's attachable component, the body out of play.
    // PE_NOT_FOUND without the component or the joint; the bat stays as it was then.
    Plinth::PResult equip(Plinth::PRendering::PMeshInstance& skeleton, bool rightHanded);
    // The model hidden, its effects handed back, the body out of play and the hand let go.
    void unequip();
    // The swing's effects, the previous ones handed back first: the effect of the swing's kind (0
    // to 2, none for another) and, for a power swing of that load or more, the slugger's glow.
    void startSwingEffects(uint32_t swingKind, float swingQuality);
    const Graphics::VfxInstance* getSwingEffect() const { return mSwingEffect; }
    const Graphics::VfxInstance* getSluggerEffect() const { return mSluggerEffect; }
    const PropModel& getModel() const { return mProp; }
    uint32_t getColourIndex() const { return mColourIndex; }
    Physics::RigidBodyMetadata* getMetadata() const { return mMetadata.get(); }
    const Plinth::PPhysics::PPhysicsRigidBody& getBody() const { return mBody; }

private:
    void onBatContact(const Physics::CollisionRecord* record);
    void releaseEffects();

    Physics::PhysicsWorldHook* mHost = nullptr;
    Plinth::PWorld* mDrawWorld = nullptr;
    PropModel mProp;
    uint32_t mColourIndex = 0;
    std::unique_ptr<Physics::RigidBodyMetadata> mMetadata;
    Plinth::PPhysics::PPhysicsModel mModel;
    Plinth::PPhysics::PPhysicsSphere mHandle;
    Plinth::PPhysics::PPhysicsSphere mBarrel;
    Plinth::PPhysics::PPhysicsRigidBody mBody;
    Graphics::VfxInstance* mSwingEffect = nullptr;
    Graphics::VfxInstance* mSluggerEffect = nullptr;
    std::array<const Graphics::VfxTemplate*, 3> mSwingTemplates{};
    const Graphics::VfxTemplate* mSluggerTemplate = nullptr;
};

} // namespace Vornak::dov
