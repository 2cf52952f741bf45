// Ribbon trails: a strip of quads the tessellator writes every frame in world space, one stream per
// attribute: the position ("Vertex"), the colour ("Color", four floats, its alpha fading with age)
// and the texture coordinates ("ST": u across the band from 0 to 1, v along it with age). The band
// is brightest along its middle and falls off to nothing at both edges; the material's colour tints
// it and its alpha weighs what is added. Unlit.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4 Colour;
};

struct RibbonSurface
{
    float4 position : SV_Position;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

// The vertices are world positions already: the instance's placement is not applied.
RibbonSurface RibbonVertex(float3 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0)
{
    RibbonSurface surface;
    surface.position = mul(ViewProj, float4(position, 1.0));
    surface.colour = saturate(colour) * Colour;
    surface.uv = uv;
    return surface;
}

float4 RibbonPixel(RibbonSurface surface) : SV_Target
{
    float across = saturate(1.0 - abs(surface.uv.x * 2.0 - 1.0));
    float4 colour = surface.colour;
    colour.a = colour.a * pow(across, 0.5);
    return colour;
}
