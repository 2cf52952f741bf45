/*
 * Connects named shader assets to CEGUI's render effects. When a cluster is loaded,
 * reflectFixupInstance registers its effects on the loader's owner thread, which gives CEGUI a
 * factory per name and links the effect into a process-wide list. When CEGUI later asks a factory
 * for an effect, the RenderShaderEffect it makes searches that list by name and takes its shader
 * from the entry found.
 */
#include "game/gui/ShaderEffect.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/Logger.h>

#include <strings.h>

#include "base/ClusterLoadingThread.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "game/graphics/MaterialParameters.h"

namespace Vornak::Gui {

PLINTH_CLASS_DESCRIPTOR(sShaderEffectClass, Plinth::PCompiledClassDescriptor<ShaderEffect>("ShaderEffect"));

namespace {

// Head of the list chained through m_next. No lock guards it, so registration, lookup and
// destruction belong on one thread.
ShaderEffect* sFirstEffect = nullptr;

// Keeps its own copy of the name, since CEGUI's create call passes a window and not the name the
// effect was registered under.
class NamedEffectFactory : public CEGUI::RenderEffectFactory, public Plinth::PMemoryBase {
public:
    explicit NamedEffectFactory(const CEGUI::String& name) : mName(name) {}
    CEGUI::RenderEffect& create(CEGUI::Window*) override { return *new RenderShaderEffect(mName); }
    void destroy(CEGUI::RenderEffect& effect) override { delete &effect; }

private:
    CEGUI::String mName;
};

} // namespace

ShaderEffect::~ShaderEffect()
{
    // Walks the links rather than the effects, so the head needs no special case. With C, B, A
    // listed, destroying B stops at C's m_next and sets it to A. An effect that was not listed
    // changes nothing.
    for (ShaderEffect** link = &sFirstEffect; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    // An effect refused for a duplicate name must stop here, or it would remove the registration
    // of the effect that holds the name.
    if (!mRegistered)
        return;
    // The manager may already be gone at shutdown. Removal goes by the current mName, so the name
    // must not change after registration.
    if (CEGUI::RenderEffectManager* manager = CEGUI::RenderEffectManager::getSingletonPtr())
        manager->removeEffect(mName.getText());
}

void ShaderEffect::setEffectName(const char* name)
{
    mName.set(name ? name : "");
}

void ShaderEffect::registerEffect()
{
    CEGUI::RenderEffectManager* manager = CEGUI::RenderEffectManager::getSingletonPtr();
    const char* name = mName.getText() ? mName.getText() : "";
    if (!manager)
        return;
    try {
        // CEGUI is asked first and the list is joined after success, so an effect without a
        // manager or with a taken name stays unlisted. This also stops a repeated call from
        // linking an effect to itself.
        manager->addEffect<RenderShaderEffect>(name);
    } catch (const CEGUI::AlreadyExistsException&) {
        // Reported through CEGUI's log; the name keeps the effect registered first.
        return;
    }
    mRegistered = true;
    m_next = sFirstEffect;
    sFirstEffect = this;
}

Plinth::PResult ShaderEffect::reflectFixupInstance(Plinth::PInstanceList& instanceList)
{
    ClusterLoadingThread& loader = ClusterLoadingThread::instance();
    if (ClusterLoadingThread::getCurrentThreadId() != loader.getOwnerThreadId()) {
        // PE_OK here means the work was queued; the effects cannot be found by name until the
        // deferred fixup has run.
        loader.deferFixup(&instanceList, sShaderEffectClass);
        return Plinth::PE_OK;
    }
    return instanceList.forEachLiveObject([](void* object) {
        static_cast<ShaderEffect*>(static_cast<Plinth::PBase*>(object))->registerEffect();
    });
}

void ShaderEffect::reflectRegister()
{
    auto& owner = sShaderEffectClass;
    Plinth::bindMember<"m_next", &ShaderEffect::m_next>(owner);
    Plinth::bindMember<"mShader", &ShaderEffect::mShader>(owner);
    Plinth::bindMember<"mName", &ShaderEffect::mName>(owner);
    // The static initializer binds the methods once, even if this function runs again.
    [[maybe_unused]] static const bool bound =
        (Plinth::bindMethod<"setShader", &ShaderEffect::setShader>(owner),
         Plinth::bindMethod<"setEffectName", &ShaderEffect::setEffectName>(owner), true);
}

ShaderEffect* findShaderEffect(const char* name)
{
    // The newest registration comes first, so it wins when names differ only in case: "GLOW" finds
    // "glow".
    for (ShaderEffect* effect = sFirstEffect; effect; effect = effect->m_next) {
        const char* effectName = effect->mName.getText();
        if (name && effectName && strcasecmp(effectName, name) == 0)
            return effect;
    }
    return nullptr;
}

Plinth::PResult createShaderEffect(Plinth::PCluster& cluster, const char* effectName, const char* shaderName,
                                   ShaderEffect*& out)
{
    out = static_cast<ShaderEffect*>(cluster.create(1, sShaderEffectClass));
    if (!out)
        return Plinth::PE_OUT_OF_MEMORY;
    Plinth::PString assetName;
    Graphics::MakeEffectAssetName(assetName, shaderName);
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(assetName.getText());
    if (!reference)
        return Plinth::PE_NOT_FOUND;
    if (!reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<Plinth::PRendering::PEffectVariant>()))
        return Plinth::PE_WRONG_TYPE;
    out->mShader = static_cast<Plinth::PRendering::PEffectVariant*>(static_cast<Plinth::PBase*>(reference->m_asset));
    // Set last, so an effect left behind by a failed lookup has been given neither shader nor
    // name. Success does not register it either; that takes registerEffect.
    out->setEffectName(effectName);
    return Plinth::PE_OK;
}

// The lookup happens once, so an effect registered later under this name is not picked up by an
// existing object.
RenderShaderEffect::RenderShaderEffect(const CEGUI::String& name) : mShaderEffect(findShaderEffect(name.c_str())) {}

Plinth::PRendering::PEffectVariant* RenderShaderEffect::getShader() const
{
    // Read at each call, so a later setShader on the effect reaches render effects that already
    // exist.
    return mShaderEffect ? mShaderEffect->mShader : nullptr;
}

} // namespace Vornak::Gui

// Replaces CEGUI's general version, whose factory could not pass a name to the constructor. The
// header declares it because a specialization must be seen before its first use.
template <>
void CEGUI::RenderEffectManager::addEffect<Vornak::Gui::RenderShaderEffect>(const CEGUI::String& name)
{
    // The check keeps the assignment below from overwriting, and so leaking, a factory already
    // stored.
    if (isEffectAvailable(name))
        throw CEGUI::AlreadyExistsException("RenderEffectManager::addEffect: A RenderEffect is already registered "
                                            "under the name '" + name + "'");
    d_effectRegistry[name] = new Vornak::Gui::NamedEffectFactory(name);
    CEGUI::Logger::getSingleton().logEvent("Registered RenderEffect named '" + name + "'");
}
