// Direct3D 11 views of render targets, made over entry 0 of the target's texture: one view over
// the whole target, and for cube targets one view per face.
#include "engine/d3d11/PComReference_win32.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PResourceD3D11_win32.h"
#include "engine/rendering/PD3D11ContextLock.h"
#include "engine/rendering/PRenderTarget.h"

namespace Plinth::PRendering {

namespace {

// The texture must exist (made with its own settings) before views go over it; a texture of the
// "UNKNOWN" format cannot be drawn into.
template <class Texture>
PResult prepareTexture(Texture& texture)
{
    // Tested before creation, so a target without a known format fails here and its texture is not
    // made.
    if (texture.m_format == PTextureFormatBase::getUnknownFormat())
        return PE_INSUFFICIENT_INFORMATION;
    return texture.isCreated() ? PE_OK : texture.ensureCreated();
}

// Array views over faces [first, first + count) of the cube texture.
PResult createCubeView(ID3D11Device* device, ID3D11Texture2D* texture, DXGI_FORMAT format, uint32_t first,
                       uint32_t count, ID3D11DepthStencilView** view)
{
    D3D11_DEPTH_STENCIL_VIEW_DESC desc = {};
    desc.Format = format;
    desc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
    // The fields are mip level, first slice and slice count: all faces give {0, 0, 6}, face 2
    // alone gives {0, 2, 1}.
    desc.Texture2DArray = {0, first, count};
    return FAILED(device->CreateDepthStencilView(texture, &desc, view)) ? PE_UNKNOWN_ERROR : PE_OK;
}

// The same for colour. The two overloads differ only in the view type, which lets createCubeViews
// pick the right one from its template argument.
PResult createCubeView(ID3D11Device* device, ID3D11Texture2D* texture, DXGI_FORMAT format, uint32_t first,
                       uint32_t count, ID3D11RenderTargetView** view)
{
    D3D11_RENDER_TARGET_VIEW_DESC desc = {};
    desc.Format = format;
    desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
    desc.Texture2DArray = {0, first, count};
    return FAILED(device->CreateRenderTargetView(texture, &desc, view)) ? PE_UNKNOWN_ERROR : PE_OK;
}

// The view over all six faces, then one per face (null without a texture).
template <class View>
PResult createCubeViews(ID3D11Device* device, ID3D11Texture2D* texture, DXGI_FORMAT format, View*& whole,
                        PSharray<View*>& faces)
{
    if (whole)
        return PE_OK;
    if (texture) {
        if (const PResult result = createCubeView(device, texture, format, 0, PTextureCubeMapBase::kFaceCount, &whole);
            result != PE_OK)
            return result;
    }
    // The list gets its six entries even when there is no texture; the loop below then passes over
    // each of them.
    if (faces.getCount() != PTextureCubeMapBase::kFaceCount &&
        faces.resizeDiscardingContents(PTextureCubeMapBase::kFaceCount) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t face = 0; face < PTextureCubeMapBase::kFaceCount; ++face) {
        if (!texture || faces[face])
            continue;
        if (const PResult result = createCubeView(device, texture, format, face, 1, &faces[face]); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// The list holds plain pointers, so each view's reference has to be given back before the list's
// own memory goes.
template <class View>
void releaseFaceViews(PSharray<View*>& faces)
{
    for (uint32_t face = 0; face < faces.getCount(); ++face)
        releaseObject(faces[face]);
    faces.destroy();
}

} // namespace

// releaseViews also gives up the platform data of a created 2D texture. A target without views
// therefore leaves its texture alone here.
PRenderTargetD3D11::~PRenderTargetD3D11()
{
    if (hasViews())
        releaseViews();
}

// Makes sure the texture exists, then makes the views its kind and format call for: the depth view
// for depth formats, the colour view for others. Views already present are kept. Without a
// texture, or without a resource in its entry 0, the answer is PE_OK and no view is made, so
// success alone does not prove that there is one.
PResult PRenderTargetD3D11::createViews()
{
    PTextureCommonBase* texture = getTexture();
    if (!texture)
        return PE_OK;
    // Held until the method returns, so it covers the creation of the texture as well as that of
    // the views.
    PD3D11ContextLock lock;
    switch (getKind()) {
    case PTextureKind::Texture2D: {
        auto& texture2D = static_cast<PTexture2DD3D11&>(*texture);
        if (const PResult result = prepareTexture(texture2D); result != PE_OK)
            return result;
        const PTexture2DEntryD3D11& entry = texture2D.m_platformEntries[0];
        ID3D11Texture2D* resource = entry.m_texture;
        // A target with this flag is drawn into the multisampled texture where the entry has one,
        // and into the plain texture otherwise.
        if ((m_renderTargetFlags & kResolveMultisampled) && entry.m_multisampledTexture)
            resource = entry.m_multisampledTexture;
        if (!resource)
            return PE_OK;
        ID3D11Device* device = getD3D11Context().getDevice();
        if (!device)
            return PE_UNSUPPORTED;
        // The dimension follows the samples the resource has: a request the device could not meet
        // fell back to fewer, possibly one.
        D3D11_TEXTURE2D_DESC created;
        resource->GetDesc(&created);
        const bool multisampled = created.SampleDesc.Count > 1;
        const DXGI_FORMAT format = getD3DFormat(texture2D, PTextureFormatD3D11::TargetView);
        if (isDepthFormat(texture2D)) {
            // Tested only now, after the format has decided which of the two members this target
            // uses.
            if (m_depthView)
                return PE_OK;
            D3D11_DEPTH_STENCIL_VIEW_DESC desc = {};
            desc.Format = format;
            desc.ViewDimension = multisampled ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
            return FAILED(device->CreateDepthStencilView(resource, &desc, &m_depthView)) ? PE_UNKNOWN_ERROR : PE_OK;
        }
        if (m_colourView)
            return PE_OK;
        D3D11_RENDER_TARGET_VIEW_DESC desc = {};
        desc.Format = format;
        desc.ViewDimension = multisampled ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
        return FAILED(device->CreateRenderTargetView(resource, &desc, &m_colourView)) ? PE_UNKNOWN_ERROR : PE_OK;
    }
    case PTextureKind::Texture3D: {
        auto& volume = static_cast<PTexture3DD3D11&>(*texture);
        if (const PResult result = prepareTexture(volume); result != PE_OK)
            return result;
        // Direct3D 11 has no depth view dimension for volume textures, so a depth format cannot be
        // served.
        if (isDepthFormat(volume))
            return PE_UNKNOWN_ERROR;
        ID3D11Texture3D* resource = volume.m_platformEntries[0].m_texture;
        if (m_colourView || !resource)
            return PE_OK;
        ID3D11Device* device = getD3D11Context().getDevice();
        if (!device)
            return PE_UNSUPPORTED;
        D3D11_RENDER_TARGET_VIEW_DESC desc = {};
        desc.Format = getD3DFormat(volume, PTextureFormatD3D11::TargetView);
        desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE3D;
        // Mip level 0, from slice 0 through the full depth: a volume 32 deep gives {0, 0, 32}.
        desc.Texture3D = {0, 0, volume.m_d3dDesc.Depth};
        return FAILED(device->CreateRenderTargetView(resource, &desc, &m_colourView)) ? PE_UNKNOWN_ERROR : PE_OK;
    }
    case PTextureKind::TextureCubeMap: {
        auto& cube = static_cast<PTextureCubeMapD3D11&>(*texture);
        if (const PResult result = prepareTexture(cube); result != PE_OK)
            return result;
        ID3D11Device* device = getD3D11Context().getDevice();
        if (!device)
            return PE_UNSUPPORTED;
        // A null resource is passed on: createCubeViews then only sizes the face list.
        ID3D11Texture2D* resource = cube.m_platformEntries[0].m_texture;
        const DXGI_FORMAT format = getD3DFormat(cube, PTextureFormatD3D11::TargetView);
        if (isDepthFormat(cube))
            return createCubeViews(device, resource, format, m_depthView, m_faceDepthViews);
        return createCubeViews(device, resource, format, m_colourView, m_faceColourViews);
    }
    }
    return PE_OK;
}

// Creates only when there are no views yet, so it can be called before each use.
PResult PRenderTargetD3D11::ensureViews() { return hasViews() ? PE_OK : createViews(); }

// Drops the face views and the whole views, then the platform data of a 2D texture that has been
// created. Volume and cube textures keep theirs. The answer is PE_OK, or whatever the texture's
// release gives.
PResult PRenderTargetD3D11::releaseViews()
{
    {
        // The inner block ends this lock before the texture is released below.
        PD3D11ContextLock lock;
        releaseFaceViews(m_faceColourViews);
        releaseFaceViews(m_faceDepthViews);
        releaseObject(m_colourView);
        releaseObject(m_depthView);
    }
    PTextureCommonBase* texture = getTexture();
    if (getKind() == PTextureKind::Texture2D && texture) {
        auto& texture2D = static_cast<PTexture2DD3D11&>(*texture);
        // A Direct3D view holds a reference to its resource, so the views have to go first for the
        // resource to be freed here.
        if (texture2D.isCreated())
            return texture2D.releasePlatformData();
    }
    return PE_OK;
}

} // namespace Plinth::PRendering
