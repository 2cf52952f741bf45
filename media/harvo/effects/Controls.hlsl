// The controls a match draws in its scene: flat shapes of one colour that brighten towards white
// as their "powerAmount" rises to 1. The selection ring (RING) moves its edges by "radius_params":
// a vertex whose v is 0 lies on the inner edge, at the first parameter's distance from the centre
// along its own direction, one whose v is 1 on the outer edge, at the third's. A shape of an atlas
// (ATLAS) shows one square cell of "TextureSampler": "AtlasCell" holds the cell's first u and v and
// its side, over which the shape's own coordinates (0 to 1) run; the texel is tinted by the colour.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
    float4 MaterialColour;
    float powerAmount;
#ifdef RING
    float4 radius_params;
#endif
#ifdef ATLAS
    float4 AtlasCell;
#endif
};
#ifdef ATLAS
Texture2D TextureSampler : register(t0);
SamplerState TextureSamplerState : register(s0);
#endif

struct ShapeSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

ShapeSurface ShapeVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    ShapeSurface surface;
    float3 local = position;
#ifdef RING
    local.xy = normalize(position.xy) * lerp(radius_params.x, radius_params.z, uv.y);
#endif
    surface.position = mul(ViewProj, mul(Model, float4(local, 1.0)));
    surface.uv = uv;
    return surface;
}

float4 ShapePixel(ShapeSurface surface) : SV_Target
{
    float4 colour = float4(lerp(MaterialColour.rgb, float3(1.0, 1.0, 1.0), 0.6 * saturate(powerAmount)), MaterialColour.a);
#ifdef ATLAS
    colour *= TextureSampler.Sample(TextureSamplerState, AtlasCell.xy + surface.uv * AtlasCell.z);
#endif
    return colour;
}
