// Fast approximate anti-aliasing over the module's full-screen triangle, in two passes. "RenderRGBL"
// copies the frame with its luma in alpha; "RenderFXAA" finds where the luma's local contrast marks
// an edge, searches along the edge a fixed number of steps each way to find its ends, and samples
// the copy across the edge by how far the pixel lies from the nearer end (plus a sub-pixel term for
// isolated texels). Flat areas keep their texel. The triangle's coordinates rise upwards while
// texel rows run downwards, so the passes sample at (u, 1 - v), the "Inverted" variant at (u, v).
cbuffer Parameters : register(b0)
{
    float4 InvColorBufferSize;
};
Texture2D ColorBuffer : register(t0);
SamplerState LinearClampSampler : register(s0);

// Below this contrast (relative to the brightest neighbour, and absolute) nothing is an edge.
#define FXAA_EDGE_THRESHOLD 0.125
#define FXAA_EDGE_THRESHOLD_MIN 0.0312
// How much of the sub-pixel estimate is used.
#define FXAA_SUBPIX 0.75
// The luma a step must leave the edge's local average by to end the search there.
#define FXAA_END_SCALE 0.25

struct FullScreenSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

FullScreenSurface FullScreenVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    FullScreenSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(uv.x, 1.0 - uv.y);
    return surface;
}

FullScreenSurface FullScreenInvertedVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    FullScreenSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = uv;
    return surface;
}

float4 RGBLPixel(FullScreenSurface surface) : SV_Target
{
    float3 colour = ColorBuffer.Sample(LinearClampSampler, surface.uv).rgb;
    return float4(colour, dot(colour, float3(0.299, 0.587, 0.114)));
}

#define FXAA_LUMA(offset) ColorBuffer.Sample(LinearClampSampler, uvM + (offset) * texel).a

// One step of the search each way at `distance` texels along the edge: while a side has not ended,
// it takes the step's luma and distance; it ends where the luma leaves the edge's average.
#define FXAA_SEARCH_STEP(i, distance) \
    float endN##i = ColorBuffer.Sample(LinearClampSampler, uvEdge - along * (distance)).a - lumaAverage; \
    float endP##i = ColorBuffer.Sample(LinearClampSampler, uvEdge + along * (distance)).a - lumaAverage; \
    if (doneN < 0.5) \
    { \
        lumaEndN = endN##i; \
        distanceN = (distance); \
    } \
    if (doneP < 0.5) \
    { \
        lumaEndP = endP##i; \
        distanceP = (distance); \
    } \
    if (abs(endN##i) >= gradientScaled) \
        doneN = 1.0; \
    if (abs(endP##i) >= gradientScaled) \
        doneP = 1.0;

float4 FXAAPixel(FullScreenSurface surface) : SV_Target
{
    float2 uvM = surface.uv;
    float2 texel = InvColorBufferSize.xy;
    float4 centre = ColorBuffer.Sample(LinearClampSampler, uvM);
    float lumaM = centre.a;
    float lumaN = FXAA_LUMA(float2(0.0, -1.0));
    float lumaS = FXAA_LUMA(float2(0.0, 1.0));
    float lumaW = FXAA_LUMA(float2(-1.0, 0.0));
    float lumaE = FXAA_LUMA(float2(1.0, 0.0));
    float lumaNW = FXAA_LUMA(float2(-1.0, -1.0));
    float lumaNE = FXAA_LUMA(float2(1.0, -1.0));
    float lumaSW = FXAA_LUMA(float2(-1.0, 1.0));
    float lumaSE = FXAA_LUMA(float2(1.0, 1.0));
    float rangeMax = max(max(max(lumaN, lumaS), max(lumaW, lumaE)), lumaM);
    float rangeMin = min(min(min(lumaN, lumaS), min(lumaW, lumaE)), lumaM);
    float range = rangeMax - rangeMin;
    float isEdge = 0.0;
    if (range >= max(FXAA_EDGE_THRESHOLD_MIN, rangeMax * FXAA_EDGE_THRESHOLD))
        isEdge = 1.0;

    // A horizontal edge changes luma across rows, a vertical one across columns.
    float edgeHorizontal = abs(lumaNW - 2.0 * lumaW + lumaSW) + 2.0 * abs(lumaN - 2.0 * lumaM + lumaS) +
                           abs(lumaNE - 2.0 * lumaE + lumaSE);
    float edgeVertical = abs(lumaNW - 2.0 * lumaN + lumaNE) + 2.0 * abs(lumaW - 2.0 * lumaM + lumaE) +
                         abs(lumaSW - 2.0 * lumaS + lumaSE);
    float2 across = float2(texel.x, 0.0);
    float2 along = float2(0.0, texel.y);
    float lumaNegative = lumaW;
    float lumaPositive = lumaE;
    if (edgeHorizontal >= edgeVertical)
    {
        across = float2(0.0, texel.y);
        along = float2(texel.x, 0.0);
        lumaNegative = lumaN;
        lumaPositive = lumaS;
    }
    // Towards the neighbour across the edge with the steeper gradient.
    float gradientNegative = abs(lumaNegative - lumaM);
    float gradientPositive = abs(lumaPositive - lumaM);
    float lumaOther = lumaPositive;
    float gradient = gradientPositive;
    if (gradientNegative >= gradientPositive)
    {
        across = -across;
        lumaOther = lumaNegative;
        gradient = gradientNegative;
    }
    float lumaAverage = 0.5 * (lumaM + lumaOther);
    float gradientScaled = gradient * FXAA_END_SCALE;
    float2 uvEdge = uvM + 0.5 * across;

    float lumaEndN = 0.0;
    float lumaEndP = 0.0;
    float distanceN = 0.0;
    float distanceP = 0.0;
    float doneN = 0.0;
    float doneP = 0.0;
    FXAA_SEARCH_STEP(0, 1.0)
    FXAA_SEARCH_STEP(1, 2.0)
    FXAA_SEARCH_STEP(2, 3.0)
    FXAA_SEARCH_STEP(3, 4.0)
    FXAA_SEARCH_STEP(4, 6.0)
    FXAA_SEARCH_STEP(5, 8.0)
    FXAA_SEARCH_STEP(6, 12.0)
    FXAA_SEARCH_STEP(7, 16.0)

    // The nearer end decides; a span helps only when its end's luma lies on the other side of the
    // average from the centre's.
    float distanceNear = distanceP;
    float lumaEnd = lumaEndP;
    if (distanceN < distanceP)
    {
        distanceNear = distanceN;
        lumaEnd = lumaEndN;
    }
    float pixelOffset = 0.5 - distanceNear / (distanceN + distanceP);
    float centreBelow = 0.0;
    if (lumaM - lumaAverage < 0.0)
        centreBelow = 1.0;
    float endBelow = 0.0;
    if (lumaEnd < 0.0)
        endBelow = 1.0;
    if (abs(centreBelow - endBelow) < 0.5)
        pixelOffset = 0.0;

    // Isolated texels: how far the centre stands from its neighbourhood's average.
    float lumaNeighbourhood = (2.0 * (lumaN + lumaS + lumaW + lumaE) + lumaNW + lumaNE + lumaSW + lumaSE) / 12.0;
    float subpixel = saturate(abs(lumaNeighbourhood - lumaM) / max(range, 0.0001));
    subpixel = (3.0 - 2.0 * subpixel) * subpixel * subpixel;
    pixelOffset = max(pixelOffset, subpixel * subpixel * FXAA_SUBPIX);

    float4 smoothed = ColorBuffer.Sample(LinearClampSampler, uvM + across * pixelOffset);
    return float4(lerp(centre.rgb, smoothed.rgb, isEdge), 1.0);
}
