// The controls a match draws in its scene: flat shapes of one colour that brighten towards white
// as their "powerAmount" rises to 1. The selection ring (RING) moves its edges by "radius_params":
// a vertex whose v is 0 lies on the inner edge, at the first parameter's distance from the centre
// along its own direction, one whose v is 1 on the outer edge, at the third's.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
    float4 MaterialColour;
    float powerAmount;
#ifdef RING
    float4 radius_params;
#endif
};

struct ShapeSurface
{
    float4 position : SV_Position;
};

ShapeSurface ShapeVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    ShapeSurface surface;
    float3 local = position;
#ifdef RING
    local.xy = normalize(position.xy) * lerp(radius_params.x, radius_params.z, uv.y);
#endif
    surface.position = mul(ViewProj, mul(Model, float4(local, 1.0)));
    return surface;
}

float4 ShapePixel(ShapeSurface surface) : SV_Target
{
    return float4(lerp(MaterialColour.rgb, float3(1.0, 1.0, 1.0), 0.6 * saturate(powerAmount)), MaterialColour.a);
}
