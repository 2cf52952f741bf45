// Cel shading over the module's full-screen triangle, in one pass. The frame's luma, raised to
// "Gamma", is rounded to one of CEL_BANDS + 1 flat levels, and the colour scaled to that level and
// tinted by "CelColor". Where the luma changes sharply (a Sobel gradient, taken "LineThickness"
// texels either side, above "Threshold") the pixel takes "EdgeColor", blended by its alpha.
// "InvProjXY" carries the camera's inverse projection scale; no depth is bound, so the edges come
// from the colour alone. The triangle's coordinates rise upwards while texel rows run downwards, so
// "Cel" samples at (u, 1 - v), "CelInverted" at (u, v). A texel's size is the coordinate measured
// from the top left over the pixel position: the output is the input's size.
cbuffer Parameters : register(b0)
{
    float LineThickness;
    float Threshold;
    float Gamma;
    float4 CelColor;
    float4 EdgeColor;
    float4 InvProjXY;
};
Texture2D ColorBuffer : register(t0);
SamplerState PointClampSampler : register(s0);

#define CEL_BANDS 3.0
#define CEL_LUMA float3(0.299, 0.587, 0.114)

struct CelSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    // (u, 1 - v) in either orientation: the coordinate from the top left.
    float2 fromTopLeft : TEXCOORD1;
};

CelSurface CelVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    CelSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(uv.x, 1.0 - uv.y);
    surface.fromTopLeft = float2(uv.x, 1.0 - uv.y);
    return surface;
}

CelSurface CelInvertedVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    CelSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = uv;
    surface.fromTopLeft = float2(uv.x, 1.0 - uv.y);
    return surface;
}

#define CEL_TAP(dx, dy) dot(ColorBuffer.Sample(PointClampSampler, surface.uv + float2(dx, dy) * tapOffset).rgb, CEL_LUMA)

float4 CelPixel(CelSurface surface) : SV_Target
{
    float2 texel = surface.fromTopLeft / surface.position.xy;
    // The vertical step follows the rows in either orientation; the gradient's size does not
    // depend on its sign.
    float2 tapOffset = texel * max(LineThickness, 1.0);
    float4 centre = ColorBuffer.Sample(PointClampSampler, surface.uv);
    float luma = max(dot(centre.rgb, CEL_LUMA), 0.0001);
    float level = floor(pow(luma, Gamma) * CEL_BANDS + 0.5) / CEL_BANDS;
    float3 banded = saturate(centre.rgb * (level / luma)) * CelColor.rgb;

    float topLeft = CEL_TAP(-1.0, -1.0);
    float top = CEL_TAP(0.0, -1.0);
    float topRight = CEL_TAP(1.0, -1.0);
    float left = CEL_TAP(-1.0, 0.0);
    float right = CEL_TAP(1.0, 0.0);
    float bottomLeft = CEL_TAP(-1.0, 1.0);
    float bottom = CEL_TAP(0.0, 1.0);
    float bottomRight = CEL_TAP(1.0, 1.0);
    float gx = (topRight + 2.0 * right + bottomRight) - (topLeft + 2.0 * left + bottomLeft);
    float gy = (bottomLeft + 2.0 * bottom + bottomRight) - (topLeft + 2.0 * top + topRight);
    float edge = 0.0;
    if (abs(gx) + abs(gy) > Threshold)
        edge = EdgeColor.a;
    return float4(lerp(banded, EdgeColor.rgb, edge), centre.a);
}
