// Deferred lighting over the geometry buffer the scene effects' "DeferredRender" passes write
// (DeferredSurface.hlsli gives its encoding):
//   shadow resolve: each shadowed light adds, into its channel of the shadow target (cleared to 0),
//                   how much of its light reaches the pixel: the directional light over the whole
//                   screen through its cascade's splits, a spot light inside its cone;
//   light volumes:  the light target, cleared to the ambient colour, gains each light: the sun over
//                   the whole screen, a point light inside its sphere, a spot light inside its cone
//                   (both scaled to the light's range, drawn from inside so that a camera within a
//                   volume is lit), each dimmed by its shadow channel when it has one; a pixel the
//                   light does not reach adds 0;
//   composite:      colour times light by the share the lights shade, then fog over the view depth;
//                   the background (nothing drawn, depth 1) stays as it was cleared;
//   copy:           an image onto the display; depth downsample: the half-size particle depth.
// Positions come from the depth target and the camera: the view depth from the near and far
// planes, x and y from the pixel's place on the screen through "InvProjXY".
#include "DeferredSurface.hlsli"

cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 ViewInv;
    float4x4 DeferredWorldTransform;
    float4x4 DeferredShadowMatrix;
    float4x4 DeferredShadowMatrixSplit0;
    float4x4 DeferredShadowMatrixSplit1;
    float4x4 DeferredShadowMatrixSplit2;
    float4x4 DeferredShadowMatrixSplit3;
    float4 InvProjXY;
    float4 DeferredColor;
    // Inner and outer cone angles, then their cosines.
    float4 DeferredSpotAngles;
    // Inner and outer range.
    float4 DeferredAttenParams;
    float4 DeferredShadowMask;
    float4 DeferredSplitDistances;
    // Fog's near and far distance, one over their span, and its amount.
    float4 FogCoefficients;
    float4 FogColor;
    float3 DeferredPos;
    float DeferredShadowAlpha;
    // The light's third axis: towards the light, back along a spot light's beam.
    float3 DeferredDir;
    float2 NearFarPlane;
    float2 InvSceneBufferSize;
};
Texture2D ColorBuffer : register(t0);
Texture2D<float> DepthBuffer : register(t1);
Texture2D NormalDepthBuffer : register(t2);
Texture2D ShadowBuffer : register(t3);
Texture2D LightBuffer : register(t4);
Texture2D<float> ShadowTexture : register(t5);
Texture2D<float> SceneDepthBuffer : register(t6);
SamplerState PointClampSampler : register(s0);
SamplerState LinearClampSampler : register(s1);
#include "DepthDownsample.hlsli"

struct DeferredPixel
{
    float4 position : SV_Position;
    // The clip position, divided per pixel: the pixel's place on the screen.
    float4 clip : TEXCOORD0;
    float2 uv : TEXCOORD1;
};

// A light volume: the unit sphere or cone grown to the light.
DeferredPixel VolumeVertex(float3 position : POSITION)
{
    DeferredPixel pixel;
    pixel.position = mul(ViewProj, mul(DeferredWorldTransform, float4(position, 1.0)));
    pixel.clip = pixel.position;
    pixel.uv = float2(0.0, 0.0);
    return pixel;
}

// The full-screen triangle; its coordinates rise upwards while texel rows run downwards.
DeferredPixel ScreenVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    DeferredPixel pixel;
    pixel.position = float4(position.xy, 0.0, 1.0);
    pixel.clip = pixel.position;
    pixel.uv = float2(uv.x, 1.0 - uv.y);
    return pixel;
}

// The pixel's texel of the targets, its depth, whether anything was drawn there, its view depth
// and the ray (x and y in units of the view depth) to it, its world position and normal.
#define DEFERRED_PLACE(pixel)                                                                                   \
    int3 texel = int3(int2(pixel.position.xy), 0);                                                             \
    float2 device = pixel.clip.xy / pixel.clip.w;                                                              \
    float depth = DepthBuffer.Load(texel);                                                                     \
    float covered = 1.0 - floor(saturate(depth));                                                              \
    float viewDepth = NearFarPlane.x * NearFarPlane.y / (NearFarPlane.y - depth * (NearFarPlane.y - NearFarPlane.x)); \
    float3 world = mul(ViewInv, float4(device * InvProjXY.xy * viewDepth, -viewDepth, 1.0)).xyz;                \
    float3 normal = normalize(mul(ViewInv, float4(NormalDepthBuffer.Load(texel).xyz * 2.0 - 1.0, 0.0)).xyz);

// How much of the light's shadow channel lets through: 1 for a light without one.
#define SHADOW_FACTOR (1.0 - dot(DeferredShadowMask, float4(1.0, 1.0, 1.0, 1.0)) + dot(ShadowBuffer.Load(texel), DeferredShadowMask))

// A point or spot light: full within the inner range, none beyond the outer one.
#define RANGE_FALLOFF                                                                                           \
    float3 toLightPosition = DeferredPos - world;                                                              \
    float lightDistance = max(length(toLightPosition), 0.0001);                                                \
    float3 toLight = toLightPosition / lightDistance;                                                          \
    float reach = 1.0 - saturate((lightDistance - DeferredAttenParams.x) /                                     \
                                 max(DeferredAttenParams.y - DeferredAttenParams.x, 0.0001));

float4 PointLightPixel(DeferredPixel pixel) : SV_Target
{
    DEFERRED_PLACE(pixel)
    RANGE_FALLOFF
    float lit = saturate(dot(normal, toLight)) * reach * covered * SHADOW_FACTOR;
    return float4(DeferredColor.rgb * lit, 0.0);
}

float4 SpotLightPixel(DeferredPixel pixel) : SV_Target
{
    DEFERRED_PLACE(pixel)
    RANGE_FALLOFF
    // Full inside the inner cone, none beyond the outer one.
    float cone = saturate((dot(toLight, normalize(DeferredDir)) - DeferredSpotAngles.w) /
                          max(DeferredSpotAngles.z - DeferredSpotAngles.w, 0.0001));
    float lit = saturate(dot(normal, toLight)) * reach * cone * covered * SHADOW_FACTOR;
    return float4(DeferredColor.rgb * lit, 0.0);
}

float4 DirectionalLightPixel(DeferredPixel pixel) : SV_Target
{
    DEFERRED_PLACE(pixel)
    float lit = saturate(dot(normal, normalize(DeferredDir))) * covered * SHADOW_FACTOR;
    return float4(DeferredColor.rgb * lit, 0.0);
}

// 1 where the point at `at` (texture x, y and depth) lies no deeper than the shadow map there (the
// compiler has no step: a clamped floor; no comparison sampling either: the map is read as it is).
#define SHADOW_TAP(at, dx, dy) floor(saturate(ShadowTexture.Sample(PointClampSampler, at.xy + float2(dx, dy)) - at.z + 1.0))
// Half a texel of the largest map the game makes (4096 a side): the four taps of the filter.
#define SHADOW_TAP_OFFSET (0.5 / 4096.0)
#define SHADOW_TAPS(at)                                                                                        \
    (0.25 * (SHADOW_TAP(at, -SHADOW_TAP_OFFSET, -SHADOW_TAP_OFFSET) + SHADOW_TAP(at, SHADOW_TAP_OFFSET, -SHADOW_TAP_OFFSET) + \
             SHADOW_TAP(at, -SHADOW_TAP_OFFSET, SHADOW_TAP_OFFSET) + SHADOW_TAP(at, SHADOW_TAP_OFFSET, SHADOW_TAP_OFFSET)))

// The sun's cascade: the nearest split that reaches the pixel's depth; beyond the last the pixel
// counts as lit, and so does the background.
float4 ShadowDirectionalLightPixel(DeferredPixel pixel) : SV_Target
{
    DEFERRED_PLACE(pixel)
    float4 ray = float4(device * viewDepth, viewDepth, 1.0);
    float4 within = floor(saturate(DeferredSplitDistances - float4(viewDepth, viewDepth, viewDepth, viewDepth) + 1.0));
    float4 weights = within - float4(0.0, within.xyz);
    float4 at = weights.x * mul(DeferredShadowMatrixSplit0, ray) + weights.y * mul(DeferredShadowMatrixSplit1, ray) +
                weights.z * mul(DeferredShadowMatrixSplit2, ray) + weights.w * mul(DeferredShadowMatrixSplit3, ray);
    float reaching = lerp(1.0, SHADOW_TAPS(at), within.w * covered);
    return DeferredShadowMask * lerp(1.0, reaching, DeferredShadowAlpha);
}

// A spot light's one map, in perspective.
float4 ShadowSpotLightPixel(DeferredPixel pixel) : SV_Target
{
    DEFERRED_PLACE(pixel)
    float4 projected = mul(DeferredShadowMatrix, float4(device * viewDepth, viewDepth, 1.0));
    float3 at = projected.xyz / projected.w;
    float reaching = lerp(1.0, SHADOW_TAPS(at), covered);
    return DeferredShadowMask * lerp(1.0, reaching, DeferredShadowAlpha);
}

float4 CompositePixel(DeferredPixel pixel) : SV_Target
{
    DEFERRED_PLACE(pixel)
    float4 colour = ColorBuffer.Load(texel);
    float3 light = LightBuffer.Load(texel).rgb;
    float3 lit = lerp(colour.rgb, colour.rgb * light, colour.a * covered);
    float fog = saturate((viewDepth - FogCoefficients.x) * FogCoefficients.z) * FogCoefficients.w * covered;
    return float4(lerp(lit, FogColor.rgb, saturate(fog)), 1.0);
}

// The source image is handed over as "NormalDepthBuffer".
float4 CopyPixel(DeferredPixel pixel) : SV_Target
{
    return float4(NormalDepthBuffer.Sample(LinearClampSampler, pixel.uv).rgb, 1.0);
}

float4 DownsampleDepthPixel(DeferredPixel pixel) : SV_Target
{
    return float4(NEAREST_SCENE_DEPTH(pixel.uv), 0.0, 0.0, 1.0);
}
