/*
 * Implements CEGUI's renderer interface on top of the engine: it makes geometry buffers, texture
 * targets and textures, holds raw pointers to them in three vectors and deletes them on request or
 * in its destructor. A Texture reaches back through its Renderer reference for the shared cluster,
 * the sampler state and the flush. Names are the lookup key for textures, so each way of creating
 * one either rejects a used name or generates a free one. The render thread may still be reading
 * an engine texture, so flushRendering has to run before that texture is deleted or changed.
 */
#include "game/gui/Renderer.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/System.h>

#include <algorithm>
#include <cstring>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "game/gui/GeometryBuffer.h"
#include "game/gui/RenderTarget.h"
#include "game/gui/Texture.h"
#include "game/gui/TextureTarget.h"

namespace Vornak::Gui {
namespace {

constexpr uint32_t kMinFilterLinear = 5;
constexpr uint32_t kMagFilterLinear = 1;
constexpr uint32_t kWrapClamp = 2;
constexpr const char* kDefaultShaderName = "CEGUIWindow.fx";

const CEGUI::String& identifierString()
{
    // Built on the first call and kept until the process ends, so the reference handed to CEGUI
    // stays valid.
    static const CEGUI::String identifier("Ostrel UI Renderer");
    return identifier;
}

// Removes and deletes the first element at that address; nothing when absent.
template <class T, class U>
void destroyHeld(std::vector<T*>& held, const U* object)
{
    const auto found = std::find(held.begin(), held.end(), object);
    if (found == held.end())
        return;
    // The pointer is copied out before erase invalidates the iterator, and the element leaves the
    // vector before its destructor runs, so code called from that destructor no longer finds it in
    // the list.
    T* element = *found;
    held.erase(found);
    delete element;
}

template <class T>
void destroyAllHeld(std::vector<T*>& held)
{
    // Starting again from the front each time keeps the loop valid even if a destructor removes
    // other elements from the same vector. Each pass removes at least one element, so it ends.
    while (!held.empty())
        destroyHeld(held, held.front());
}

// The object name of an identifier ("path#name" or the whole identifier).
const char* objectName(const char* id)
{
    // The last '#' counts: "ui/main#CEGUIWindow.fx" gives "CEGUIWindow.fx" and "a#b#c" gives "c".
    // An identifier without '#' comes back unchanged, and null comes back as null.
    const char* hash = id ? std::strrchr(id, '#') : nullptr;
    return hash ? hash + 1 : id;
}

} // namespace

Renderer::Renderer(Plinth::PRendering::PRenderer& engineRenderer) : mEngineRenderer(engineRenderer)
{
    mSamplerState.setMinFilter(kMinFilterLinear);
    mSamplerState.setMagFilter(kMagFilterLinear);
    mSamplerState.setWrapS(kWrapClamp);
    mSamplerState.setWrapT(kWrapClamp);
    mSamplerState.setWrapR(kWrapClamp);
    // Filters and wrap modes are set first, so the platform data is created from the finished
    // state.
    mSamplerState.createPlatformData();
    mDefaultTarget = new RenderTarget(*this);
    if (mDefaultTarget)
        mDefaultTarget->setArea(CEGUI::Rectf(0.0f, 0.0f, kDefaultWidth, kDefaultHeight));
}

// The held objects go while the cluster and the engine renderer are still usable, because a
// Texture's destructor flushes rendering and deletes its engine objects from the cluster. Targets
// go before textures, since the textures made for them by createUniqueTexture are held in
// mTextures. Emptying the cluster comes last and takes whatever engine objects remain.
Renderer::~Renderer()
{
    mSamplerState.releasePlatformData();
    destroyAllGeometryBuffers();
    destroyAllTextureTargets();
    destroyAllTextures();
    delete mDefaultTarget;
    mCluster.deleteAllInstances();
}

CEGUI::RenderTarget& Renderer::getDefaultRenderTarget()
{
    return *mDefaultTarget;
}

CEGUI::GeometryBuffer& Renderer::createGeometryBuffer()
{
    auto* buffer = new GeometryBuffer(*this);
    mGeometryBuffers.push_back(buffer);
    return *buffer;
}

void Renderer::destroyGeometryBuffer(const CEGUI::GeometryBuffer& buffer)
{
    destroyHeld(mGeometryBuffers, &buffer);
}

void Renderer::destroyAllGeometryBuffers()
{
    destroyAllHeld(mGeometryBuffers);
}

CEGUI::TextureTarget* Renderer::createTextureTarget()
{
    auto* target = new TextureTarget(*this);
    mTextureTargets.push_back(target);
    return target;
}

TextureTarget* Renderer::createTextureTarget(Plinth::PRendering::PTexture2D& engineTexture)
{
    auto* target = new TextureTarget(*this, engineTexture);
    mTextureTargets.push_back(target);
    return target;
}

void Renderer::destroyTextureTarget(CEGUI::TextureTarget* target)
{
    destroyHeld(mTextureTargets, target);
}

void Renderer::destroyAllTextureTargets()
{
    destroyAllHeld(mTextureTargets);
}

Texture& Renderer::addTexture(Texture* texture)
{
    mTextures.push_back(texture);
    return *texture;
}

CEGUI::String Renderer::makeUniqueName()
{
    CEGUI::String name;
    // The number moves on with each attempt, so a clash costs one more round. If CEGUI already
    // uses "GuiRendererTexture0", the first call returns "GuiRendererTexture1" and the next call
    // starts at 2.
    do {
        name = "GuiRendererTexture" + CEGUI::PropertyHelper<CEGUI::uint>::toString(mNextTextureNumber++);
    } while (isTextureDefined(name));
    return name;
}

CEGUI::Texture& Renderer::createTexture(const CEGUI::String& name)
{
    // Checked before anything is allocated. Two textures with one name would leave getTexture and
    // destruction by name able to reach just the first.
    if (isTextureDefined(name))
        throw CEGUI::AlreadyExistsException("A texture named '" + name + "' already exists.");
    return addTexture(new Texture(*this, name));
}

CEGUI::Texture& Renderer::createTexture(const CEGUI::String& name, const CEGUI::String& filename,
                                        const CEGUI::String& resourceGroup)
{
    if (isTextureDefined(name))
        throw CEGUI::AlreadyExistsException("A texture named '" + name + "' already exists.");
    // A missing asset throws from the constructor: nothing is held.
    return addTexture(new Texture(*this, name, filename, resourceGroup));
}

CEGUI::Texture& Renderer::createTexture(const CEGUI::String& name, const CEGUI::Sizef& size)
{
    if (isTextureDefined(name))
        throw CEGUI::AlreadyExistsException("A texture named '" + name + "' already exists.");
    return addTexture(new Texture(*this, name, size));
}

// Wrapping the same engine texture twice gives two Texture objects with different names; no
// existing wrapper is searched for.
Texture& Renderer::createTexture(Plinth::PRendering::PTexture2D& engineTexture)
{
    return addTexture(new Texture(*this, makeUniqueName(), engineTexture));
}

Texture& Renderer::createUniqueTexture()
{
    return addTexture(new Texture(*this, makeUniqueName()));
}

void Renderer::destroyTexture(CEGUI::Texture& texture)
{
    destroyHeld(mTextures, &texture);
}

void Renderer::destroyTexture(const CEGUI::String& name)
{
    for (Texture* texture : mTextures) {
        if (texture->getName() == name) {
            // The loop has to end here: the call erases from the vector being iterated, and `name`
            // may refer to the name inside the texture just deleted.
            destroyTexture(*texture);
            return;
        }
    }
}

void Renderer::destroyAllTextures()
{
    destroyAllHeld(mTextures);
}

CEGUI::Texture& Renderer::getTexture(const CEGUI::String& name) const
{
    for (Texture* texture : mTextures) {
        if (texture->getName() == name)
            return *texture;
    }
    throw CEGUI::UnknownObjectException("No texture named '" + name + "' is available.");
}

bool Renderer::isTextureDefined(const CEGUI::String& name) const
{
    return std::any_of(mTextures.begin(), mTextures.end(), [&](const Texture* texture) { return texture->getName() == name; });
}

void Renderer::setDisplaySize(const CEGUI::Sizef& size)
{
    // The default target covers the whole display from the origin, so its area changes together
    // with the stored size: 1920 by 1080 gives the rectangle 0, 0, 1920, 1080.
    mDisplaySize = size;
    if (mDefaultTarget)
        mDefaultTarget->setArea(CEGUI::Rectf(0.0f, 0.0f, size.d_width, size.d_height));
}

const CEGUI::String& Renderer::getIdentifierString() const
{
    return identifierString();
}

void Renderer::flushRendering()
{
    // Recorded commands are handed over before the wait. In the other order the wait could end
    // with those commands still to be drawn.
    mEngineRenderer.flushCommands();
    Plinth::PRendering::flushRenderThread();
}

// Just a non-null result is cached. While the shader's cluster is not loaded each call searches
// again and returns null, so callers must cope with null.
Plinth::PRendering::PEffectVariant* Renderer::getDefaultShader()
{
    if (mDefaultShader)
        return mDefaultShader;
    Plinth::PSharray<Plinth::PAssetReference*> found;
    Plinth::PAssetReference::findAll(found, kDefaultShaderName, nullptr,
                                     &Plinth::getClassDescriptorFor<Plinth::PRendering::PEffectVariant>());
    Plinth::PAssetReference* first = nullptr;
    uint32_t count = 0;
    for (uint32_t i = 0; i < found.getCount(); ++i) {
        // Matches are checked again by exact object name, so a reference that findAll returns
        // under another name is neither used nor counted.
        if (std::strcmp(objectName(found[i]->getID().getText()), kDefaultShaderName) != 0)
            continue;
        if (!first)
            first = found[i];
        ++count;
    }
    // With no match the count is 0 and the result null; with three it is 3 and the first is used.
    // Either case is reported a single time per renderer, however often the search repeats.
    if (count != 1 && !mDefaultShaderReported) {
        mDefaultShaderReported = true;
        Plinth::PError::report(Plinth::PChannel::Error, "%s",
                               count == 0 ? "No asset reference CEGUIDefaultShader found! Please ensure you have loaded "
                                            "a cluster which includes the default UI shader \n"
                                          : "Found multiple asset references to shader CEGUIDefaultShader. Using the "
                                            "first one found, please correct this! \n");
    }
    if (first)
        mDefaultShader = static_cast<Plinth::PRendering::PEffectVariant*>(static_cast<Plinth::PBase*>(first->m_asset));
    return mDefaultShader;
}

// The cast is unchecked: the CEGUI system must already exist and must have been created with this
// Renderer class.
Texture& createGuiTexture(Plinth::PRendering::PTexture2D& engineTexture)
{
    return static_cast<Renderer*>(CEGUI::System::getSingleton().getRenderer())->createTexture(engineTexture);
}

} // namespace Vornak::Gui
