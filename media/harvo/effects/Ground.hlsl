// The ground of the ballpark: its texture tinted by the material's colour, unlit, or lit by one
// light over the scene's ambient light.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
    float4 Colour;
    float3 GlobalAmbientColor;
#if NUM_LIGHTS > 0
    float4 LightColor;
    float4 LightDirectionWS;
#endif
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
    float4 colour = Colour * Image.Sample(ImageSampler, surface.uv);
#if NUM_LIGHTS > 0
    // The ground faces straight up the world's z, and the light's direction points at the light:
    // the light reaches it by the direction's height.
    colour.rgb = colour.rgb * (GlobalAmbientColor + LightColor.rgb * saturate(LightDirectionWS.z));
#endif
    return colour;
}
