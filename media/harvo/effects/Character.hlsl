// The players' and umpires' surfaces. Skinned meshes (SKINNED) arrive already posed in the world:
// the modifier network skins them on the processor, four bones a vertex, so no bone palette is read
// here; heads, props and morphed meshes come in their own frame and are placed by Model. The look
// of each family is chosen by one macro:
//   BODY     the outfit's texture, its transparent texels showing the skin tone, and its colour
//            channels painting the team's two colours and the home or away colour;
//   ATLAS    the texture read through one cell of an atlas (the team's name on the back);
//   LOGO     a second texture's atlas cell laid over the first (the team's logo on the cap);
//   EYE      the iris in IrisColor shifted towards where the eye looks, the lids of SkinTone closing
//            by EyeOpen;
//   SKIN     the head's skin: its colour times SkinTone, the lips and cheeks blended towards the
//            fourth of the four HeadColors by its alpha (the head part writes them by the skin);
//   SELFLIT  SelfLight added to the light that falls on it (a white ball that reads as white from
//            its shaded side too).
// Every surface is the material's colour times its texture (or its colour alone without TEXTURED),
// lit by its one light over the ambient light, with a highlight and a rim by its shininess. The
// light is the sun, or a spot light (the portrait studio's key light) whose cone and range fade it
// and whose shadow map, when it casts one, darkens what stands behind something it lights.

// The "DeferredRender" pass (DEFERRED_RENDER) writes the same colour and the normal into the
// geometry buffer instead, which deferred lighting lights with its diffuse part alone; the self-lit
// ball keeps its colour there.
#include "DeferredSurface.hlsli"

// The light types the lights switch names in LIGHTTYPE_0, as numbers the preprocessor can compare.
#define DirectionalLight 1
#define SpotLight 3
#if NUM_LIGHTS > 0
#if LIGHTTYPE_0 == SpotLight
#define SPOT_LIGHT 1
#endif
#endif
cbuffer Parameters : register(b0)
{
    DEFERRED_SURFACE_PARAMETERS
    float4x4 ViewProj;
#ifndef SKINNED
    float4x4 Model;
#endif
    float4 EyePosWS;
    float3 GlobalAmbientColor;
    float MaterialDiffuse;
    float4 MaterialColour;
    float Shininess;
    float SpecularPower;
    float FresnelPower;
#ifdef BODY
    float3 SkinTone;
    float3 TeamColor1;
    float3 TeamColor2;
    float3 HomeAwayColor;
#endif
#if defined(ATLAS) || defined(LOGO)
    float4 AtlasParams;
#endif
#ifdef ATLAS
    float DepthBiasAmount;
#endif
#ifdef EYE
    float4 LookDirection;
    float EyeOpen;
    float3 SkinTone;
    float4 IrisColor;
#endif
#ifdef SKIN
    float4 SkinTone;
    float4 HeadColors[4];
#endif
#ifdef SELFLIT
    float SelfLight;
#endif
#if NUM_LIGHTS > 0
    float4 LightColor;
    // Towards the light: the sun's direction, or the spot light's axis pointing back along its beam.
    float4 LightDirectionWS;
#endif
#ifdef SPOT_LIGHT
    float4 LightPositionWS;
    // Inner and outer cone angles, then their cosines.
    float4 LightSpotAngles;
    // Inner and outer range, then the ramp between them as a scale and an offset of the distance.
    float4 LightAttenuation;
#endif
#ifdef SHADOWTYPE_0
    float4x4 ShadowTransformSplit0;
#endif
};
#ifdef TEXTURED
Texture2D TextureSampler : register(t0);
SamplerState TextureSamplerState : register(s0);
#endif
#ifdef BODY
Texture2D ColorChannelsSampler : register(t1);
SamplerState ColorChannelsSamplerState : register(s1);
#endif
#ifdef LOGO
Texture2D SecondTextureSampler : register(t2);
SamplerState SecondTextureSamplerState : register(s2);
#endif
#ifdef SHADOWTYPE_0
Texture2D ShadowMapSplit0 : register(t3);
SamplerState ShadowMapSampler : register(s3);

// Half a texel of the spot light's 1024-texel map: the four taps of the filter.
#define SHADOW_TAP_OFFSET (0.5 / 1024.0)
// 1 where the point at `at` (texture x, y and depth) lies no deeper than the map's depth there, a
// little bias keeping a surface from shadowing itself (the compiler has no step: a clamped floor).
#define SHADOW_TAP(at, dx, dy) floor(saturate(ShadowMapSplit0.Sample(ShadowMapSampler, at.xy + float2(dx, dy)).r - at.z + 1.0005))
#endif

struct Surface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 world : TEXCOORD2;
#ifdef SKIN
    // Where on the head, in the head's own frame (+z up, the face towards -y).
    float3 local : TEXCOORD3;
#endif
};

#ifdef SKINNED
Surface CharacterVertex(float3 position : WORLDVERTEX, float3 normal : WORLDNORMAL, float2 uv : TEXCOORD0)
{
    Surface surface;
    surface.world = position;
    surface.normal = normal;
#else
Surface CharacterVertex(float3 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0)
{
    Surface surface;
    surface.world = mul(Model, float4(position, 1.0)).xyz;
    surface.normal = mul(Model, float4(normal, 0.0)).xyz;
#ifdef SKIN
    surface.local = position;
#endif
#endif
    surface.position = mul(ViewProj, float4(surface.world, 1.0));
#ifdef ATLAS
    // Drawn just in front of the body it lies on.
    surface.position.z = surface.position.z + DepthBiasAmount * 0.0001 * surface.position.w;
#endif
    surface.uv = uv;
    return surface;
}

#ifdef DEFERRED_RENDER
DeferredSurfaceOutput CharacterPixel(Surface surface)
#else
float4 CharacterPixel(Surface surface) : SV_Target
#endif
{
    float4 colour = MaterialColour;
#ifdef TEXTURED
    float2 uv = surface.uv;
#ifdef ATLAS
    uv = AtlasParams.xy + (uv - floor(uv)) * AtlasParams.zw;
#endif
#ifdef EYE
    uv = uv + LookDirection.xy * 0.08;
#endif
    float4 texel = TextureSampler.Sample(TextureSamplerState, uv);
#ifdef EYE
    // The texture's dark iris takes the iris colour; its white stays.
    texel.rgb = lerp(texel.rgb, IrisColor.rgb, saturate((0.9 - texel.r) * 1.5));
#endif
#ifdef BODY
    // Transparent texels are skin; each colour channel paints its share in the team's colours.
    float4 channels = ColorChannelsSampler.Sample(ColorChannelsSamplerState, surface.uv);
    float3 cloth = texel.rgb * (1.0 - saturate(channels.r + channels.g + channels.b)) + channels.r * TeamColor1 +
                   channels.g * TeamColor2 + channels.b * HomeAwayColor;
    texel = float4(lerp(SkinTone, cloth, texel.a), 1.0);
#endif
#ifdef LOGO
    float4 logo = SecondTextureSampler.Sample(SecondTextureSamplerState, AtlasParams.xy + (surface.uv - floor(surface.uv)) * AtlasParams.zw);
    // On the crown's front alone (u 0.75 faces ahead).
    float front = saturate(1.0 - abs(surface.uv.x - 0.75) * 8.0);
    texel.rgb = lerp(texel.rgb, logo.rgb, logo.a * front);
#endif
    colour = colour * texel;
#endif
#ifdef SKIN
    colour.rgb = colour.rgb * SkinTone.rgb;
    // The front of the face's lower third, about the mouth.
    float front = saturate((-0.05 - surface.local.y) * 40.0);
    float mouth = front * saturate(1.0 - abs(surface.local.z - 0.05) * 30.0);
    colour.rgb = lerp(colour.rgb, HeadColors[3].rgb, HeadColors[3].a * mouth);
#endif
#ifdef EYE
    // The lids close from above as EyeOpen falls from 1 to 0.
    colour.rgb = lerp(SkinTone, colour.rgb, saturate((EyeOpen - surface.uv.y) * 20.0 + 1.0));
#endif
    float3 normal = normalize(surface.normal);
#ifdef DEFERRED_RENDER
    DeferredSurfaceOutput output;
#ifdef SELFLIT
    WRITE_DEFERRED_SURFACE(output, colour, 0.0, normal, surface.world)
#else
    WRITE_DEFERRED_SURFACE(output, colour, 1.0, normal, surface.world)
#endif
    return output;
#else
    float3 toEye = normalize(EyePosWS.xyz - surface.world);
    float facing = saturate(dot(normal, toEye));
    float3 light = GlobalAmbientColor;
#if NUM_LIGHTS > 0
#ifdef SPOT_LIGHT
    float3 toLightPosition = LightPositionWS.xyz - surface.world;
    float lightDistance = length(toLightPosition);
    float3 toLight = toLightPosition / lightDistance;
    // Full inside the inner cone, none beyond the outer one; full within the inner range, none
    // beyond the outer.
    float cone = saturate((dot(toLight, normalize(LightDirectionWS.xyz)) - LightSpotAngles.w) /
                          (LightSpotAngles.z - LightSpotAngles.w));
    float reach = 1.0 - saturate(lightDistance * LightAttenuation.z + LightAttenuation.w);
    float reaching = cone * reach;
#else
    float3 toLight = normalize(LightDirectionWS.xyz);
    float reaching = 1.0;
#endif
#ifdef SHADOWTYPE_0
    float4 shadowAt = mul(ShadowTransformSplit0, float4(surface.world, 1.0));
    float3 at = shadowAt.xyz / shadowAt.w;
    reaching = reaching * 0.25 *
               (SHADOW_TAP(at, -SHADOW_TAP_OFFSET, -SHADOW_TAP_OFFSET) + SHADOW_TAP(at, SHADOW_TAP_OFFSET, -SHADOW_TAP_OFFSET) +
                SHADOW_TAP(at, -SHADOW_TAP_OFFSET, SHADOW_TAP_OFFSET) + SHADOW_TAP(at, SHADOW_TAP_OFFSET, SHADOW_TAP_OFFSET));
#endif
    float3 halfway = normalize(toLight + toEye);
    // The subset has no power: squares blended by the material's power stand in.
    float h2 = saturate(dot(normal, halfway));
    h2 = h2 * h2;
    float h4 = h2 * h2;
    float h16 = h4 * h4 * h4 * h4;
    float highlight = lerp(h4, h16, saturate(SpecularPower / 32.0)) * Shininess * 0.1;
    light = light + LightColor.rgb * (saturate(dot(normal, toLight)) * MaterialDiffuse + highlight) * reaching;
#endif
#ifdef SELFLIT
    light = light + SelfLight;
#endif
    float r2 = (1.0 - facing) * (1.0 - facing);
    float rim = lerp(r2, r2 * r2, saturate(FresnelPower / 8.0)) * Shininess * 0.05;
    return float4(colour.rgb * light + rim, colour.a);
#endif
}

// A shadow map keeps the depth alone.
float4 CharacterShadowPixel(Surface surface) : SV_Target
{
    return float4(0.0, 0.0, 0.0, 0.0);
}
