// The half-size particle path. The particle buffer holds the particles' colour, already weighed by
// their coverage, and in its alpha the share of what lies behind that they let through: cleared to
// (0, 0, 0, 1), so an empty texel changes nothing. The triangle's coordinates rise upwards while
// texel rows run downwards: every pass reads at (u, 1 - v).
cbuffer Parameters : register(b0)
{
    // One over the half-size buffers' width and height.
    float2 InvSceneBufferSize;
};
Texture2D<float> SceneDepthBuffer : register(t0);
Texture2D SceneColorBuffer : register(t1);
Texture2D ParticleColorBuffer : register(t2);
SamplerState PointClampSampler : register(s0);
SamplerState LinearClampSampler : register(s1);
#include "DepthDownsample.hlsli"

struct ParticlePathSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

ParticlePathSurface ParticlePathVertex(float3 position : POSITION, float2 st : TEXCOORD0)
{
    ParticlePathSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(st.x, 1.0 - st.y);
    return surface;
}

float4 DownsampleDepthPixel(ParticlePathSurface surface) : SV_Target
{
    return float4(NEAREST_SCENE_DEPTH(surface.uv), 0.0, 0.0, 1.0);
}

// The scene's image with the particles over it, written whole.
float4 CompositeWithScenePixel(ParticlePathSurface surface) : SV_Target
{
    float4 particles = ParticleColorBuffer.Sample(LinearClampSampler, surface.uv);
    float4 scene = SceneColorBuffer.Sample(LinearClampSampler, surface.uv);
    return float4(scene.rgb * particles.a + particles.rgb, scene.a);
}

// The particles alone, which the pass's blending lays over the target's image.
float4 CompositeOverPixel(ParticlePathSurface surface) : SV_Target
{
    return ParticleColorBuffer.Sample(LinearClampSampler, surface.uv);
}
