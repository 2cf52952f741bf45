// Glow: what passes the luminance test is gathered into a half-size buffer, blurred across and down
// through the levels of a pyramid, and added back over the frame. The taps of every blur are spaced
// by the texels of the level's own targets (GaussianBlurBufferSize), so a coarser level reaches
// farther. The triangle's coordinates rise upwards while texel rows run downwards: every pass reads
// at (u, 1 - v), and so each target stays upright.
cbuffer Parameters : register(b0)
{
    float4 GaussianOutputScale;
    float4 GaussianBlurBufferSize;
    float4 UvScaleBias;
    float LuminanceThreshold;
    float LuminanceScale;
};
Texture2D GlowBuffer : register(t0);
Texture2D ColorBuffer : register(t1);
SamplerState PointClampSampler : register(s0);
SamplerState LinearClampSampler : register(s1);

struct GlowSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

// Rec. 601 weights.
#define GLOW_LUMINANCE float3(0.299, 0.587, 0.114)
// A texel's share of the glow: its colour, weighed by how far its luminance passes the threshold.
#define GLOW_BRIGHT(texel) (texel.rgb * max(dot(texel.rgb, GLOW_LUMINANCE) - LuminanceThreshold, 0.0) * LuminanceScale)
#define GLOW_TAP(offset, weight) sum += GlowBuffer.Sample(LinearClampSampler, surface.uv + step * (offset)) * (weight);
// Nine Gaussian taps (sigma near 2 texels) whose weights add up to 1.
#define GLOW_KERNEL                                                                                                   \
    GLOW_TAP(-4.0, 0.0162) GLOW_TAP(-3.0, 0.0540) GLOW_TAP(-2.0, 0.1216) GLOW_TAP(-1.0, 0.1945) GLOW_TAP(0.0, 0.2270) \
    GLOW_TAP(1.0, 0.1945) GLOW_TAP(2.0, 0.1216) GLOW_TAP(3.0, 0.0540) GLOW_TAP(4.0, 0.0162)

GlowSurface GlowVertex(float3 position : POSITION, float2 st : TEXCOORD0)
{
    GlowSurface surface;
    surface.position = float4(position, 1.0);
    float2 uv = st * UvScaleBias.xy + UvScaleBias.zw;
    surface.uv = float2(uv.x, 1.0 - uv.y);
    return surface;
}

// Each texel of the half-size buffer gathers the bright part of its 2 x 2 block of the frame, tested
// texel by texel so that a single bright pixel keeps its glow; pixel rows and texel rows run alike.
float4 GlowBufferPixel(GlowSurface surface) : SV_Target
{
    int3 at = int3(int2(surface.position.xy) * 2, 0);
    float4 a = GlowBuffer.Load(at);
    float4 b = GlowBuffer.Load(at + int3(1, 0, 0));
    float4 c = GlowBuffer.Load(at + int3(0, 1, 0));
    float4 d = GlowBuffer.Load(at + int3(1, 1, 0));
    return float4((GLOW_BRIGHT(a) + GLOW_BRIGHT(b) + GLOW_BRIGHT(c) + GLOW_BRIGHT(d)) * 0.25, 1.0);
}

float4 BlurXPixel(GlowSurface surface) : SV_Target
{
    float2 step = float2(1.0 / GaussianBlurBufferSize.x, 0.0);
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);
    GLOW_KERNEL
    return float4(sum.rgb * GaussianOutputScale.rgb, GaussianOutputScale.a);
}

// Also the composite of a coarser level, which the pass state adds into the finer level's target.
float4 BlurYPixel(GlowSurface surface) : SV_Target
{
    float2 step = float2(0.0, 1.0 / GaussianBlurBufferSize.y);
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);
    GLOW_KERNEL
    return float4(sum.rgb * GaussianOutputScale.rgb, GaussianOutputScale.a);
}

// The last vertical blur, added to the frame.
float4 CombinePixel(GlowSurface surface) : SV_Target
{
    float2 step = float2(0.0, 1.0 / GaussianBlurBufferSize.y);
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);
    GLOW_KERNEL
    float4 colour = ColorBuffer.Sample(PointClampSampler, surface.uv);
    return float4(colour.rgb + sum.rgb * GaussianOutputScale.rgb, colour.a);
}
