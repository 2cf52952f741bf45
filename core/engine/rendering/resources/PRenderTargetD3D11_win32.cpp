// Direct3D 11 views of render targets, made over entry 0 of the target's texture: one view over
// the whole target, for cube targets one view per face and for 3D targets one per depth slice.
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"

namespace Plinth::PRendering {

namespace {

// The texture must exist (made with its own settings) before views go over it; a texture of the
// "UNKNOWN" format cannot be drawn into.
template <class Texture>
PResult prepareTexture(Texture& texture)
{
    // Checked ahead of creation, so an undrawable format does not cause device objects to be made.
    if (texture.m_format == PTextureFormatBase::getUnknownFormat())
        return PE_INSUFFICIENT_INFORMATION;
    return texture.isCreated() ? PE_OK : texture.ensureCreated();
}

// What colour and depth views differ in: their description, its dimensions, and the device's call.
template <class Desc, auto kWhole, auto kMultisampled, auto kFaces, auto kCreate>
struct TargetViewKindOf {
    using Description = Desc;
    static constexpr auto Whole = kWhole;
    static constexpr auto Multisampled = kMultisampled;
    static constexpr auto Faces = kFaces;
    // A pointer to a member function of the device, which createTargetView calls through `->*`;
    // this lets one function body serve both view types.
    static constexpr auto Create = kCreate;
};

// Declared without a body, so using a view type other than the two specialised below fails to
// compile.
template <class View>
struct TargetViewKind;

template <>
struct TargetViewKind<ID3D11RenderTargetView>
    : TargetViewKindOf<D3D11_RENDER_TARGET_VIEW_DESC, D3D11_RTV_DIMENSION_TEXTURE2D, D3D11_RTV_DIMENSION_TEXTURE2DMS,
                       D3D11_RTV_DIMENSION_TEXTURE2DARRAY, &ID3D11Device::CreateRenderTargetView> {};

template <>
struct TargetViewKind<ID3D11DepthStencilView>
    : TargetViewKindOf<D3D11_DEPTH_STENCIL_VIEW_DESC, D3D11_DSV_DIMENSION_TEXTURE2D, D3D11_DSV_DIMENSION_TEXTURE2DMS,
                       D3D11_DSV_DIMENSION_TEXTURE2DARRAY, &ID3D11Device::CreateDepthStencilView> {};

// A colour or depth view over a 2D texture: the whole of it (with its samples) for a count of 0,
// else `count` faces of a cube from `first`.
template <class View>
PResult createTargetView(ID3D11Device* device, ID3D11Texture2D* texture, DXGI_FORMAT format, bool multisampled,
                         uint32_t first, uint32_t count, View** view)
{
    using Kind = TargetViewKind<View>;
    typename Kind::Description desc = {};
    desc.Format = format;
    // The faces are addressed as array slices of mip level 0: first 0 with count 6 covers the
    // whole cube, first 2 with count 1 covers the third face alone. Cube views pass `multisampled`
    // as false, and this branch does not read it.
    if (count) {
        desc.ViewDimension = Kind::Faces;
        desc.Texture2DArray = {0, first, count};
    } else {
        desc.ViewDimension = multisampled ? Kind::Multisampled : Kind::Whole;
    }
    return FAILED((device->*Kind::Create)(texture, &desc, view)) ? PE_UNKNOWN_ERROR : PE_OK;
}

// The view over all six faces, then one per face (null without a texture).
template <class View>
PResult createCubeViews(ID3D11Device* device, ID3D11Texture2D* texture, DXGI_FORMAT format, View*& whole,
                        PSharray<View*>& faces)
{
    if (whole)
        return PE_OK;
    if (texture) {
        if (const PResult result =
                createTargetView(device, texture, format, false, 0, PTextureCubeMapBase::kFaceCount, &whole);
            result != PE_OK)
            return result;
    }
    // An array that already has six entries is kept, because resizing would discard the views it
    // holds.
    if (faces.getCount() != PTextureCubeMapBase::kFaceCount &&
        faces.resizeDiscardingContents(PTextureCubeMapBase::kFaceCount) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t face = 0; face < PTextureCubeMapBase::kFaceCount; ++face) {
        if (!texture || faces[face])
            continue;
        if (const PResult result = createTargetView(device, texture, format, false, face, 1, &faces[face]);
            result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Serves the slice views of 3D targets as well: the loop follows the array's own count, six for a
// cube, the depth for a volume, and none for an array that was not filled.
template <class View>
void releaseFaceViews(PSharray<View*>& faces)
{
    for (uint32_t face = 0; face < faces.getCount(); ++face)
        releaseObject(faces[face]);
    faces.destroy();
}

} // namespace

PRenderTargetD3D11::~PRenderTargetD3D11()
{
    // Runs before the base destructor detaches the target, so releaseViews can still reach the
    // texture and release a 2D texture's objects too.
    if (hasViews())
        releaseViews();
}

PResult PRenderTargetD3D11::createViews()
{
    PTextureCommonBase* texture = getTexture();
    // A detached target has nothing to draw into; that counts as success, but no view is made, so
    // callers still have to check the view pointers.
    if (!texture)
        return PE_OK;
    PD3D11ContextLock lock;
    switch (getKind()) {
    case PTextureKind::Texture2D: {
        auto& texture2D = static_cast<PTexture2DD3D11&>(*texture);
        if (const PResult result = prepareTexture(texture2D); result != PE_OK)
            return result;
        const PTexture2DEntryD3D11& entry = texture2D.m_platformEntries[0];
        ID3D11Texture2D* resource = entry.m_texture;
        // With the resolve flag set, drawing goes to the multisampled texture if there is one;
        // otherwise the views go straight over the plain texture.
        if ((m_renderTargetFlags & kResolveMultisampled) && entry.m_multisampledTexture)
            resource = entry.m_multisampledTexture;
        if (!resource)
            return PE_OK;
        ID3D11Device* device = getRenderDevice().getDevice();
        if (!device)
            return PE_UNSUPPORTED;
        // The dimension follows the samples the resource has: a request the device could not meet
        // fell back to fewer, possibly one.
        D3D11_TEXTURE2D_DESC created;
        resource->GetDesc(&created);
        const bool multisampled = created.SampleDesc.Count > 1;
        const DXGI_FORMAT format = getD3DFormat(texture2D, PTextureFormatD3D11::TargetView);
        // A target gets either a depth view or a colour view, by its texture's format, and a view
        // made earlier is kept.
        if (isDepthFormat(texture2D))
            return m_depthView ? PE_OK : createTargetView(device, resource, format, multisampled, 0, 0, &m_depthView);
        return m_colourView ? PE_OK : createTargetView(device, resource, format, multisampled, 0, 0, &m_colourView);
    }
    case PTextureKind::Texture3D: {
        auto& volume = static_cast<PTexture3DD3D11&>(*texture);
        if (const PResult result = prepareTexture(volume); result != PE_OK)
            return result;
        // Direct3D 11 has no depth view dimension for 3D textures.
        if (isDepthFormat(volume))
            return PE_UNKNOWN_ERROR;
        ID3D11Texture3D* resource = volume.m_platformEntries[0].m_texture;
        if (m_colourView || !resource)
            return PE_OK;
        ID3D11Device* device = getRenderDevice().getDevice();
        if (!device)
            return PE_UNSUPPORTED;
        // The depth sets both the extent of the whole view and the number of slice views. A depth
        // of 4 gives one view over slices 0 to 3, then four views that start at slices 0, 1, 2 and
        // 3 and span one slice each.
        const uint32_t depth = volume.m_d3dDesc.Depth;
        D3D11_RENDER_TARGET_VIEW_DESC desc = {};
        desc.Format = getD3DFormat(volume, PTextureFormatD3D11::TargetView);
        desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE3D;
        desc.Texture3D = {0, 0, depth};
        if (FAILED(device->CreateRenderTargetView(resource, &desc, &m_colourView)))
            return PE_UNKNOWN_ERROR;
        if (m_sliceColourViews.resizeDiscardingContents(depth) != PE_OK)
            return PE_OUT_OF_MEMORY;
        for (uint32_t slice = 0; slice < depth; ++slice) {
            desc.Texture3D = {0, slice, 1};
            m_sliceColourViews[slice] = nullptr;
            if (FAILED(device->CreateRenderTargetView(resource, &desc, &m_sliceColourViews[slice])))
                return PE_UNKNOWN_ERROR;
        }
        return PE_OK;
    }
    case PTextureKind::TextureCubeMap: {
        auto& cube = static_cast<PTextureCubeMapD3D11&>(*texture);
        if (const PResult result = prepareTexture(cube); result != PE_OK)
            return result;
        ID3D11Device* device = getRenderDevice().getDevice();
        if (!device)
            return PE_UNSUPPORTED;
        ID3D11Texture2D* resource = cube.m_platformEntries[0].m_texture;
        const DXGI_FORMAT format = getD3DFormat(cube, PTextureFormatD3D11::TargetView);
        // Whichever pair of members is passed, the whole-cube view and the face array belong to
        // the same view type; the other pair stays untouched.
        if (isDepthFormat(cube))
            return createCubeViews(device, resource, format, m_depthView, m_faceDepthViews);
        return createCubeViews(device, resource, format, m_colourView, m_faceColourViews);
    }
    }
    return PE_OK;
}

// Judges by the whole-target views alone, which createViews makes ahead of the face and slice
// views.
PResult PRenderTargetD3D11::ensureViews() { return hasViews() ? PE_OK : createViews(); }

PResult PRenderTargetD3D11::releaseViews()
{
    {
        // The inner scope ends this lock before the texture is asked to release its own objects
        // below.
        PD3D11ContextLock lock;
        releaseFaceViews(m_faceColourViews);
        releaseFaceViews(m_faceDepthViews);
        releaseFaceViews(m_sliceColourViews);
        releaseObject(m_colourView);
        releaseObject(m_depthView);
    }
    PTextureCommonBase* texture = getTexture();
    // resizeWithSamples depends on this step: once the 2D texture has lost its objects, the next
    // createViews finds it not created and has it made again through prepareTexture. 3D and cube
    // textures keep theirs. The texture is null after a detach, and then just the views go.
    if (getKind() == PTextureKind::Texture2D && texture) {
        auto& texture2D = static_cast<PTexture2DD3D11&>(*texture);
        if (texture2D.isCreated())
            return texture2D.releasePlatformData();
    }
    return PE_OK;
}

} // namespace Plinth::PRendering
