// The GUI's windows: each vertex's colour times the window's texture, blended over the frame. The
// vertices are in the target's pixels; the camera of the GUI target maps them to the view.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
};
Texture2D TextureSampler : register(t0);
SamplerState LinearClampSampler : register(s0);

struct Fragment
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    float4 colour : COLOR0;
};

Fragment WindowVertex(float3 position : POSITION, float2 uv : TEXCOORD0, float4 colour : COLOR0)
{
    Fragment fragment;
    fragment.position = mul(ViewProj, mul(Model, float4(position, 1.0)));
    fragment.uv = uv;
    fragment.colour = colour;
    return fragment;
}

float4 WindowPixel(Fragment fragment) : SV_Target
{
    return TextureSampler.Sample(LinearClampSampler, fragment.uv) * fragment.colour;
}
