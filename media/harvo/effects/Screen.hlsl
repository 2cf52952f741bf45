// A video screen: the texture over the mesh as it stands, unlit, in a deferred frame too.
#include "DeferredSurface.hlsli"

cbuffer Parameters : register(b0)
{
    DEFERRED_SURFACE_PARAMETERS
    float4 EyePosWS;
    float4x4 ViewProj;
    float4x4 Model;
};
Texture2D TextureSampler : register(t0);
SamplerState ScreenSampler : register(s0);

struct ScreenSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    float3 world : TEXCOORD1;
};

ScreenSurface ScreenVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    ScreenSurface surface;
    float4 world = mul(Model, float4(position, 1.0));
    surface.position = mul(ViewProj, world);
    surface.uv = uv;
    surface.world = world.xyz;
    return surface;
}

float4 ScreenPixel(ScreenSurface surface) : SV_Target
{
    return float4(TextureSampler.Sample(ScreenSampler, surface.uv).rgb, 1.0);
}

// Its own light: the normal only faces the viewer.
DeferredSurfaceOutput ScreenDeferredPixel(ScreenSurface surface)
{
    DeferredSurfaceOutput output;
    WRITE_DEFERRED_SURFACE(output, TextureSampler.Sample(ScreenSampler, surface.uv), 0.0,
                           normalize(EyePosWS.xyz - surface.world), surface.world)
    return output;
}
