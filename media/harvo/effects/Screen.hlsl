// A video screen: the texture over the mesh as it stands, unlit.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
};
Texture2D TextureSampler : register(t0);
SamplerState ScreenSampler : register(s0);

struct ScreenSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

ScreenSurface ScreenVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    ScreenSurface surface;
    surface.position = mul(ViewProj, mul(Model, float4(position, 1.0)));
    surface.uv = uv;
    return surface;
}

float4 ScreenPixel(ScreenSurface surface) : SV_Target
{
    return float4(TextureSampler.Sample(ScreenSampler, surface.uv).rgb, 1.0);
}
