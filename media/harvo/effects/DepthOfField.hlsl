// Depth of field in layers. A pixel's blur runs from 0 within FocusRange of the focus plane to 1 once
// it lies FocusBlurRange beyond that, nearer or farther (its distance found from the depth and the
// camera's planes); the near layer keeps the blur of what lies before the plane, spread over its
// neighbours so that a near blur also covers the edge of what is in focus behind it.
//   horizontal: near layer (own blur, near blur spread across), colour blurred across;
//   vertical:   near layer (own blur, near blur spread down), colour blurred down;
//   composite:  the sharp frame blended towards the blurred one by the larger blur.
// The triangle's coordinates rise upwards and the targets' rows run down, so the passes sample at
// (u, 1 - v). A texel's size is the coordinate over the pixel position: each target is the input's
// size.
cbuffer Parameters : register(b0)
{
    float FocusPlaneDistance;
    float FocusRange;
    float FocusBlurRange;
    // The frame camera's planes, from the scene-wide values; DOF_NEAR_PLANE and DOF_FAR_PLANE stand
    // in while no camera gives them.
    float2 NearFarPlane;
};
Texture2D ColorInput : register(t0);
Texture2D<float> DepthBuffer : register(t1);
Texture2D NearProcessed : register(t2);
Texture2D DoFCompositeNearInput : register(t3);
Texture2D DoFCompositeBlurInput : register(t4);
Texture2D DoFCompositeColorInput : register(t5);
SamplerState PointClampSampler : register(s0);
SamplerState LinearClampSampler : register(s1);

struct DoFSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

struct DoFLayers
{
    float4 nearLayer : SV_Target0;
    float4 blurLayer : SV_Target1;
};

DoFSurface DoFVertex(float3 position : POSITION, float2 st : TEXCOORD0)
{
    DoFSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(st.x, 1.0 - st.y);
    return surface;
}

// The blur at `at` into `blur`, and into `nearBlur` the part of it before the focus plane.
#define DOF_BLUR_AT(at, blur, nearBlur)                                                                 \
    {                                                                                                   \
        float depth = DepthBuffer.Sample(PointClampSampler, at);                                        \
        float distance = planes.x * planes.y / (planes.y - depth * (planes.y - planes.x));              \
        float offset = distance - FocusPlaneDistance;                                                   \
        blur = saturate((abs(offset) - FocusRange) / max(FocusBlurRange, 0.0001));                      \
        nearBlur = 0.0;                                                                                 \
        if (offset < 0.0)                                                                               \
            nearBlur = blur;                                                                            \
    }

// Nine taps with Gaussian weights, `tapStep` apart; TAP(k, weight) adds the tap k steps from the centre.
#define DOF_NINE_TAPS       \
    TAP(-4.0, 0.05)         \
    TAP(-3.0, 0.09)         \
    TAP(-2.0, 0.12)         \
    TAP(-1.0, 0.15)         \
    TAP(0.0, 0.18)          \
    TAP(1.0, 0.15)          \
    TAP(2.0, 0.12)          \
    TAP(3.0, 0.09)          \
    TAP(4.0, 0.05)

DoFLayers DoFHorizontalPixel(DoFSurface surface)
{
    float2 planes = float2(DOF_NEAR_PLANE, DOF_FAR_PLANE);
    if (NearFarPlane.x > 0.0 && NearFarPlane.y > NearFarPlane.x)
        planes = NearFarPlane;
    float2 tapStep = float2(surface.uv.x / surface.position.x * DOF_TAP_SPACING, 0.0);
    float ownBlur;
    float ownNear;
    DOF_BLUR_AT(surface.uv, ownBlur, ownNear)
    float3 colour = float3(0.0, 0.0, 0.0);
    float spreadNear = 0.0;
#define TAP(k, weight)                                                                                  \
    {                                                                                                   \
        float2 at = surface.uv + tapStep * k;                                                              \
        float tapBlur;                                                                                  \
        float tapNear;                                                                                  \
        DOF_BLUR_AT(at, tapBlur, tapNear)                                                               \
        colour += weight * ColorInput.Sample(LinearClampSampler, at).rgb;                              \
        spreadNear += weight * tapNear;                                                                 \
    }
    DOF_NINE_TAPS
#undef TAP
    DoFLayers layers;
    layers.nearLayer = float4(ownBlur, max(spreadNear, ownNear), 0.0, 1.0);
    layers.blurLayer = float4(colour, 1.0);
    return layers;
}

DoFLayers DoFVerticalPixel(DoFSurface surface)
{
    float2 tapStep = float2(0.0, surface.uv.y / surface.position.y * DOF_TAP_SPACING);
    float4 ownNear = NearProcessed.Sample(PointClampSampler, surface.uv);
    float3 colour = float3(0.0, 0.0, 0.0);
    float spreadNear = 0.0;
#define TAP(k, weight)                                                                                  \
    {                                                                                                   \
        float2 at = surface.uv + tapStep * k;                                                              \
        colour += weight * ColorInput.Sample(LinearClampSampler, at).rgb;                              \
        spreadNear += weight * NearProcessed.Sample(PointClampSampler, at).g;                          \
    }
    DOF_NINE_TAPS
#undef TAP
    DoFLayers layers;
    layers.nearLayer = float4(ownNear.r, max(spreadNear, ownNear.g), 0.0, 1.0);
    layers.blurLayer = float4(colour, 1.0);
    return layers;
}

float4 DoFCompositePixel(DoFSurface surface) : SV_Target
{
    float4 sharp = DoFCompositeColorInput.Sample(PointClampSampler, surface.uv);
    float3 blurred = DoFCompositeBlurInput.Sample(LinearClampSampler, surface.uv).rgb;
    float2 nearLayer = DoFCompositeNearInput.Sample(PointClampSampler, surface.uv).rg;
    float amount = saturate(max(nearLayer.r, nearLayer.g));
    return float4(lerp(sharp.rgb, blurred.rgb, amount), sharp.a);
}
