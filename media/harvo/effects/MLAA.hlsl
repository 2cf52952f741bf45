// Morphological anti-aliasing over the module's full-screen triangle, in six passes of one material.
// "RenderEdgeDetect" marks, per pixel, an edge along its top side (red) and along its left side
// (green) where the colours (or the depths) on the two sides differ by more than the threshold.
// The length passes count, per pixel and per edge, how far the edge's run reaches each way: the
// first takes a run up to 2 from the edge marks, and each later one adds the count found where the
// pixel's own count ends, doubling the reach (16 after the four passes). The counts are stored as
// n / 255: red and green leftwards and rightwards along the top edge, blue and alpha upwards and
// downwards along the left edge. "RenderMLAA" blends each pixel with the neighbour across each of
// its four sides by the area of the triangle between the run and the line from the run's nearer
// end (at half a pixel's height) to its middle, where that end meets a crossing edge: a run
// without one is a straight edge and stays. No area texture is used. The triangle's coordinates
// rise upwards while texel rows run downwards, so every pass samples at (u, 1 - v).
cbuffer Parameters : register(b0)
{
    float4 PixelOffset;
    float Threshold;
};
Texture2D ColorBuffer : register(t0);
Texture2D<float> DepthBuffer : register(t1);
Texture2D EdgeDetectBuffer : register(t2);
Texture2D EdgeLengthBuffer : register(t3);
SamplerState LinearClampSampler : register(s0);

// A depth step (in the depth buffer's own units) that marks an edge where colours alone do not.
#define MLAA_DEPTH_THRESHOLD 0.01
#define MLAA_COUNT_SCALE 255.0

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

#define MLAA_AT(texture, x, y) texture.Sample(LinearClampSampler, surface.uv + float2(x, y) * PixelOffset.xy)

float4 EdgeDetectPixel(FullScreenSurface surface) : SV_Target
{
    float3 colour = MLAA_AT(ColorBuffer, 0.0, 0.0).rgb;
    float3 colourTop = MLAA_AT(ColorBuffer, 0.0, -1.0).rgb;
    float3 colourLeft = MLAA_AT(ColorBuffer, -1.0, 0.0).rgb;
    float depth = MLAA_AT(DepthBuffer, 0.0, 0.0);
    float depthTop = MLAA_AT(DepthBuffer, 0.0, -1.0);
    float depthLeft = MLAA_AT(DepthBuffer, -1.0, 0.0);
    float top = 0.0;
    float left = 0.0;
    if (dot(abs(colour - colourTop), float3(1.0, 1.0, 1.0)) > Threshold)
        top = 1.0;
    if (dot(abs(colour - colourLeft), float3(1.0, 1.0, 1.0)) > Threshold)
        left = 1.0;
    if (abs(depth - depthTop) > MLAA_DEPTH_THRESHOLD)
        top = 1.0;
    if (abs(depth - depthLeft) > MLAA_DEPTH_THRESHOLD)
        left = 1.0;
    return float4(top, left, 0.0, 0.0);
}

float4 EdgeLength0Pixel(FullScreenSurface surface) : SV_Target
{
    float2 edge = MLAA_AT(EdgeDetectBuffer, 0.0, 0.0).rg;
    float leftward = edge.r * (1.0 + MLAA_AT(EdgeDetectBuffer, -1.0, 0.0).r);
    float rightward = edge.r * (1.0 + MLAA_AT(EdgeDetectBuffer, 1.0, 0.0).r);
    float upward = edge.g * (1.0 + MLAA_AT(EdgeDetectBuffer, 0.0, -1.0).g);
    float downward = edge.g * (1.0 + MLAA_AT(EdgeDetectBuffer, 0.0, 1.0).g);
    return float4(leftward, rightward, upward, downward) / MLAA_COUNT_SCALE;
}

// Written out rather than through MLAA_AT: the compiler's preprocessor does not expand a macro's
// arguments inside another macro's body.
#define MLAA_COUNTS(dx, dy) \
    floor(EdgeLengthBuffer.Sample(LinearClampSampler, surface.uv + float2(dx, dy) * PixelOffset.xy) * MLAA_COUNT_SCALE + 0.5)

float4 EdgeLengthPixel(FullScreenSurface surface) : SV_Target
{
    float4 counts = MLAA_COUNTS(0.0, 0.0);
    float leftward = counts.r + MLAA_COUNTS(-counts.r, 0.0).r;
    float rightward = counts.g + MLAA_COUNTS(counts.g, 0.0).g;
    float upward = counts.b + MLAA_COUNTS(0.0, -counts.b).b;
    float downward = counts.a + MLAA_COUNTS(0.0, counts.a).a;
    return float4(leftward, rightward, upward, downward) / MLAA_COUNT_SCALE;
}

// The blend across one side. The run is counted at the pixel (ox, oy) that carries the side's mark
// (its counts in `countA` backwards and `countB` forwards along `step`); the crossing edges sit on
// the two sides of the run's end, in the row (or column) of (ox, oy) and the one (cx, cy) from it,
// read as `crossing` marks of the edge texture: going backwards the end pixel's own mark, going
// forwards that of the pixel past the end. `weight` becomes the triangle's area over the pixel.
#define MLAA_SIDE(name, ox, oy, countA, countB, stepX, stepY, cx, cy, crossing) \
    float4 counts##name = floor(EdgeLengthBuffer.Sample(LinearClampSampler, surface.uv + float2(ox, oy) * PixelOffset.xy) * \
                                MLAA_COUNT_SCALE + 0.5); \
    float back##name = counts##name.countA; \
    float ahead##name = counts##name.countB; \
    float near##name = min(back##name, ahead##name); \
    float span##name = max(back##name + ahead##name - 1.0, 1.0); \
    float endX##name = ox - stepX * (back##name - 1.0); \
    float endY##name = oy - stepY * (back##name - 1.0); \
    if (ahead##name < back##name) \
    { \
        endX##name = ox + stepX * ahead##name; \
        endY##name = oy + stepY * ahead##name; \
    } \
    float2 end##name = surface.uv + float2(endX##name, endY##name) * PixelOffset.xy; \
    float cross##name = max(EdgeDetectBuffer.Sample(LinearClampSampler, end##name).crossing, \
                            EdgeDetectBuffer.Sample(LinearClampSampler, end##name + float2(cx, cy) * PixelOffset.xy).crossing); \
    float from##name = near##name - 1.0; \
    float to##name = max(from##name, min(near##name, 0.5 * span##name)); \
    float weight##name = 0.5 * (to##name - from##name) - (to##name * to##name - from##name * from##name) / (2.0 * span##name); \
    if (near##name < 0.5) \
        weight##name = 0.0; \
    weight##name = weight##name * cross##name;

float4 MLAAPixel(FullScreenSurface surface) : SV_Target
{
    float3 colour = MLAA_AT(ColorBuffer, 0.0, 0.0).rgb;
    // Top side: marked at the pixel, a run along x whose ends meet left-side (green) marks in this
    // row and the row above; the left side's run goes along y and meets top-side (red) marks.
    MLAA_SIDE(Top, 0.0, 0.0, r, g, 1.0, 0.0, 0.0, -1.0, g)
    MLAA_SIDE(Bottom, 0.0, 1.0, r, g, 1.0, 0.0, 0.0, -1.0, g)
    MLAA_SIDE(Left, 0.0, 0.0, b, a, 0.0, 1.0, -1.0, 0.0, r)
    MLAA_SIDE(Right, 1.0, 0.0, b, a, 0.0, 1.0, -1.0, 0.0, r)
    float3 blended = colour;
    blended += weightTop * (MLAA_AT(ColorBuffer, 0.0, -1.0).rgb - colour);
    blended += weightBottom * (MLAA_AT(ColorBuffer, 0.0, 1.0).rgb - colour);
    blended += weightLeft * (MLAA_AT(ColorBuffer, -1.0, 0.0).rgb - colour);
    blended += weightRight * (MLAA_AT(ColorBuffer, 1.0, 0.0).rgb - colour);
    return float4(blended, 1.0);
}
