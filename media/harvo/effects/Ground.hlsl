// The ground of the ballpark: its texture tinted by the material's colour, unlit.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
    float4 Colour;
};
Texture2D Image : register(t0);
SamplerState ImageSampler : register(s0);

struct Surface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

Surface GroundVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    Surface surface;
    surface.position = mul(ViewProj, mul(Model, float4(position, 1.0)));
    surface.uv = uv;
    return surface;
}

float4 GroundPixel(Surface surface) : SV_Target
{
    return Colour * Image.Sample(ImageSampler, surface.uv);
}
