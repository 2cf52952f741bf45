// The GUI's windows: each vertex's colour times the window's texture, blended over the frame. The
// vertices are in the target's pixels; the camera of the GUI target maps them to the view.
// With GLOW the image is brightened and ringed by a halo where it is clear: eight taps at
// GlowRadius texels gather the alpha around each texel, GlowBoost scales both.
// With COLOUR_CORRECT the colour is looked up in ColorTransformationLUT, a cube of LUT_SIDE slices
// of LUT_SIDE x LUT_SIDE texels side by side, blue rising slice by slice, blended between the two
// nearest slices.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
#if GLOW
    float4 InverseTextureSize;
    float GlowRadius;
    float GlowBoost;
#endif
};
Texture2D TextureSampler : register(t0);
SamplerState LinearClampSampler : register(s0);
#if COLOUR_CORRECT
Texture2D ColorTransformationLUT : register(t1);
#define LUT_SIDE 16.0
#endif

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
    // The mesh stores t = 1 - v; the window's texture is addressed by v.
    fragment.uv = float2(uv.x, 1.0 - uv.y);
    fragment.colour = colour;
    return fragment;
}

#if GLOW
#define GLOW_TAP(x, y) TextureSampler.Sample(LinearClampSampler, fragment.uv + float2(x, y) * reach).a
#endif

float4 WindowPixel(Fragment fragment) : SV_Target
{
    float4 texel = TextureSampler.Sample(LinearClampSampler, fragment.uv);
#if GLOW
    float2 reach = InverseTextureSize.xy * GlowRadius;
    float ring = (GLOW_TAP(1.0, 0.0) + GLOW_TAP(-1.0, 0.0) + GLOW_TAP(0.0, 1.0) + GLOW_TAP(0.0, -1.0) +
                  GLOW_TAP(0.7071, 0.7071) + GLOW_TAP(-0.7071, 0.7071) + GLOW_TAP(0.7071, -0.7071) +
                  GLOW_TAP(-0.7071, -0.7071)) * 0.125;
    float halo = saturate(ring * GlowBoost) * (1.0 - texel.a);
    float alpha = texel.a + halo;
    float3 lit = saturate(texel.rgb * (0.5 + 0.25 * GlowBoost));
    float3 glowColour = float3(1.0, 0.93, 0.65);
    texel = float4((lit * texel.a + glowColour * halo) / max(alpha, 0.0001), alpha);
#endif
#if COLOUR_CORRECT
    float3 colour = saturate(texel.rgb);
    float slice = colour.b * (LUT_SIDE - 1.0);
    float lower = floor(slice);
    float2 uv = float2((lower * LUT_SIDE + 0.5 + colour.r * (LUT_SIDE - 1.0)) / (LUT_SIDE * LUT_SIDE),
                       (0.5 + colour.g * (LUT_SIDE - 1.0)) / LUT_SIDE);
    float3 below = ColorTransformationLUT.Sample(LinearClampSampler, uv).rgb;
    float3 above = ColorTransformationLUT.Sample(LinearClampSampler, uv + float2(1.0 / LUT_SIDE, 0.0)).rgb;
    texel.rgb = lerp(below, above, slice - lower);
#endif
    return texel * fragment.colour;
}
