// Motion blur of the camera: each pixel is carried back to where the previous frame saw it, from its
// screen position and its distance (rebuilt from the depth with the projection's depth terms), and the
// frame is averaged along that motion. VelocityScale 10 blurs over one frame's motion; no blur is
// longer than MOTION_BLUR_LONGEST of the screen. The triangle's coordinates rise upwards as device
// coordinates do; the passes read the textures at (u, 1 - v), the "Inverted" one at (u, v).
cbuffer Parameters : register(b0)
{
    float4x4 ViewToPreviousViewProjection;
    // The projection's depth row: depth = z + w / distance, for (z, w).
    float4 DepthToDistance;
    float VelocityScale;
};
Texture2D ColorBuffer : register(t0);
Texture2D<float> DepthBuffer : register(t1);
Texture2D VelocityBuffer : register(t2);
SamplerState PointClampSampler : register(s0);
SamplerState LinearClampSampler : register(s1);

#define MOTION_BLUR_LONGEST 0.1

struct BlurSurface
{
    float4 position : SV_Position;
    float2 st : TEXCOORD0;
};

// `blur`: the texture-space motion, scaled and bounded, of the pixel read at `uv`, whose device
// coordinates are 2 * st - 1; `rows` is -1 where texel rows run downwards and 1 where they run upwards.
#define MOTION_OF_PIXEL(uv, st, rows)                                                                          \
    float depth = DepthBuffer.Sample(PointClampSampler, uv);                                                   \
    float distance = DepthToDistance.y / (depth + DepthToDistance.x);                                          \
    float2 device = st * 2.0 - 1.0;                                                                            \
    float4 previous = mul(ViewToPreviousViewProjection, float4(device * distance, distance, 1.0));             \
    float2 moved = device - previous.xy / max(previous.w, 0.0001);                                             \
    float2 blur = float2(moved.x, moved.y * (rows)) * 0.5 * (VelocityScale * 0.1);                             \
    blur = blur * min(1.0, MOTION_BLUR_LONGEST / max(length(blur), 0.000001));

// The frame averaged over eight points spread evenly along `blur`, centred on `uv` (the compiler
// takes no texture reads in a loop).
#define MOTION_BLUR_TAP(at) sum += ColorBuffer.Sample(LinearClampSampler, uv + blur * (at));
#define MOTION_BLUR_ALONG(uv, blur)                                                                            \
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);                                                                   \
    MOTION_BLUR_TAP(-0.4375) MOTION_BLUR_TAP(-0.3125) MOTION_BLUR_TAP(-0.1875) MOTION_BLUR_TAP(-0.0625)         \
    MOTION_BLUR_TAP(0.0625) MOTION_BLUR_TAP(0.1875) MOTION_BLUR_TAP(0.3125) MOTION_BLUR_TAP(0.4375)             \
    return sum * 0.125;

BlurSurface BlurVertex(float3 position : POSITION, float2 st : TEXCOORD0)
{
    BlurSurface surface;
    surface.position = float4(position, 1.0);
    surface.st = st;
    return surface;
}

float4 CameraBlurPixel(BlurSurface surface) : SV_Target
{
    float2 uv = float2(surface.st.x, 1.0 - surface.st.y);
    MOTION_OF_PIXEL(uv, surface.st, -1.0)
    MOTION_BLUR_ALONG(uv, blur)
}

float4 CameraBlurInvertedPixel(BlurSurface surface) : SV_Target
{
    float2 uv = surface.st;
    MOTION_OF_PIXEL(uv, surface.st, 1.0)
    MOTION_BLUR_ALONG(uv, blur)
}

// The camera's motion of each pixel, stored around 0.5 in red and green over twice the longest blur.
float4 VelocityPixel(BlurSurface surface) : SV_Target
{
    float2 uv = float2(surface.st.x, 1.0 - surface.st.y);
    MOTION_OF_PIXEL(uv, surface.st, -1.0)
    return float4(blur / (2.0 * MOTION_BLUR_LONGEST) + 0.5, 0.0, 1.0);
}

// The frame blurred along the motion the velocity buffer holds.
float4 VelocityBlurPixel(BlurSurface surface) : SV_Target
{
    float2 uv = float2(surface.st.x, 1.0 - surface.st.y);
    float2 blur = (VelocityBuffer.Sample(LinearClampSampler, uv).rg - 0.5) * (2.0 * MOTION_BLUR_LONGEST);
    MOTION_BLUR_ALONG(uv, blur)
}
