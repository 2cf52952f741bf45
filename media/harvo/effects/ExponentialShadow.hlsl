// The exponential shadow map: each texel of the depth shadow map as exp(ESM_SHARPNESS * (depth - 1)),
// 1 at the far plane and falling towards 0 nearer the light, so that a filtered read stays a smooth
// occlusion estimate. exp is written with pow. The target is cleared to 1 (unshadowed) before.
Texture2D<float> ShadowBuffer : register(t0);
SamplerState PointClampSampler : register(s0);

#define ESM_SHARPNESS 40.0
#define ESM_E 2.718281828

struct ShadowSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

ShadowSurface ShadowVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    ShadowSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(uv.x, 1.0 - uv.y);
    return surface;
}

float ExponentialPixel(ShadowSurface surface) : SV_Target
{
    float depth = ShadowBuffer.Sample(PointClampSampler, surface.uv);
    return pow(ESM_E, ESM_SHARPNESS * (depth - 1.0));
}
