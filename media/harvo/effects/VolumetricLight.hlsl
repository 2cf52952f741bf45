// The volumetric light term at a quarter of the depth's size: VOLUME_TAPS taps from the pixel
// towards the middle of the screen, each adding the light that reaches that point of the shadow
// texture (1 lit, 0 shadowed) while the scene there lies beyond the tap's share of the pixel's
// depth; their average, scaled by the pixel's depth, is how much lit air the view passes through.
Texture2D<float> DepthBuffer : register(t0);
Texture2D<float> ShadowBuffer : register(t1);
SamplerState PointClampSampler : register(s0);

#define VOLUME_TAPS 8.0

struct VolumeSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

VolumeSurface VolumeVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    VolumeSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(uv.x, 1.0 - uv.y);
    return surface;
}

#define VOLUME_TAP(i) \
    { \
        float2 at = lerp(surface.uv, float2(0.5, 0.5), (i) / VOLUME_TAPS); \
        float lit = ShadowBuffer.Sample(PointClampSampler, at); \
        if (DepthBuffer.Sample(PointClampSampler, at) >= depth * (i) / VOLUME_TAPS) \
            light = light + lit; \
    }

float VolumePixel(VolumeSurface surface) : SV_Target
{
    float depth = DepthBuffer.Sample(PointClampSampler, surface.uv);
    float light = 0.0;
    VOLUME_TAP(0.0)
    VOLUME_TAP(1.0)
    VOLUME_TAP(2.0)
    VOLUME_TAP(3.0)
    VOLUME_TAP(4.0)
    VOLUME_TAP(5.0)
    VOLUME_TAP(6.0)
    VOLUME_TAP(7.0)
    return saturate(light / VOLUME_TAPS * depth);
}
