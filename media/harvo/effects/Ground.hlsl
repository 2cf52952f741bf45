// The ground of the ballpark: its texture tinted by the material's colour, unlit, or lit by one
// light over the scene's ambient light, where the light's shadow map does not hide it; or, in a
// deferred frame, its colour and its upward normal into the geometry buffer.
#include "DeferredSurface.hlsli"

cbuffer Parameters : register(b0)
{
    DEFERRED_SURFACE_PARAMETERS
    float4x4 ViewProj;
    float4x4 Model;
    float4 Colour;
    float3 GlobalAmbientColor;
#if NUM_LIGHTS > 0
    float4 LightColor;
    float4 LightDirectionWS;
#endif
#ifdef SHADOWTYPE_0
    // A combined cascade: four nested splits tiled in one map, each reaching its distance.
    float4x4 ShadowTransformSplit0;
    float4x4 ShadowTransformSplit1;
    float4x4 ShadowTransformSplit2;
    float4x4 ShadowTransformSplit3;
    float4 ShadowSplitDistances;
#endif
};
Texture2D Image : register(t0);
SamplerState ImageSampler : register(s0);
#ifdef SHADOWTYPE_0
Texture2D ShadowMapSplit0 : register(t1);
SamplerState ShadowMapSampler : register(s1);
#endif

struct Surface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    // The point in the world and its distance ahead of the camera, which picks the split.
    float4 world : TEXCOORD1;
};

Surface GroundVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    Surface surface;
    float4 world = mul(Model, float4(position, 1.0));
    surface.position = mul(ViewProj, world);
    surface.uv = uv;
    surface.world = float4(world.xyz, surface.position.w);
    return surface;
}

// 1 where x reaches the edge, else 0, per component (the compiler has no step).
#define STEP(edge, x) floor(saturate((x) - (edge) + 1.0))
// Half a texel of the largest map the game makes (4096 a side): the four taps of the filter.
#define SHADOW_TAP_OFFSET (0.5 / 4096.0)
// 1 where the point at `at` (texture x, y and depth) lies no deeper than the map's depth there.
// (STEP written out: the preprocessor does not substitute the arguments of a nested macro.)
#define SHADOW_TAP(at, dx, dy) floor(saturate(ShadowMapSplit0.Sample(ShadowMapSampler, at.xy + float2(dx, dy)).r - at.z + 1.0))

float4 GroundPixel(Surface surface) : SV_Target
{
    float4 colour = Colour * Image.Sample(ImageSampler, surface.uv);
#if NUM_LIGHTS > 0
    // The ground faces straight up (+z, the world's up: the ballpark frame's, in which gravity pulls
    // down z), and the light's direction points at the light: the light reaches it by the
    // direction's height.
    float lit = 1.0;
#ifdef SHADOWTYPE_0
    // The nearest split that reaches the point: each weight is 1 for that split alone, and all are
    // 0 beyond the last, where the point counts as lit.
    float4 within = STEP(surface.world.wwww, ShadowSplitDistances);
    float4 weights = within - float4(0.0, within.xyz);
    float4 world = float4(surface.world.xyz, 1.0);
    float4 at = weights.x * mul(ShadowTransformSplit0, world) + weights.y * mul(ShadowTransformSplit1, world) +
                weights.z * mul(ShadowTransformSplit2, world) + weights.w * mul(ShadowTransformSplit3, world);
    float shadowed = SHADOW_TAP(at, -SHADOW_TAP_OFFSET, -SHADOW_TAP_OFFSET) +
                     SHADOW_TAP(at, SHADOW_TAP_OFFSET, -SHADOW_TAP_OFFSET) +
                     SHADOW_TAP(at, -SHADOW_TAP_OFFSET, SHADOW_TAP_OFFSET) +
                     SHADOW_TAP(at, SHADOW_TAP_OFFSET, SHADOW_TAP_OFFSET);
    lit = lerp(1.0, 0.25 * shadowed, within.w);
#endif
    colour.rgb = colour.rgb * (GlobalAmbientColor + LightColor.rgb * saturate(LightDirectionWS.z) * lit);
#endif
    return colour;
}

// Lit later, as the forward pixel lights it: the ground faces straight up.
DeferredSurfaceOutput GroundDeferredPixel(Surface surface)
{
    DeferredSurfaceOutput output;
    WRITE_DEFERRED_SURFACE(output, Colour * Image.Sample(ImageSampler, surface.uv), 1.0, float3(0.0, 0.0, 1.0),
                           surface.world.xyz)
    return output;
}

// The shadow map keeps the depth alone.
float4 GroundShadowPixel(Surface surface) : SV_Target
{
    return float4(0.0, 0.0, 0.0, 0.0);
}
