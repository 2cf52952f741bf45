// The grade of the finished frame: every colour looked up in a lookup volume of LUT_SIZE texels a
// side (red along its width, green along its height, blue along its depth) with one filtered read.
// The anti-aliased grade first writes the frame with its luma in alpha ("RenderRGBL"), then smooths
// the edges it finds from those lumas before the grade.
//
// The full-screen triangle's texture coordinates rise upwards and a texture's rows run downwards, so
// the frame is read at (u, 1 - v). Wine's compiler calls no functions of the source's own, so the
// shared steps are macros.
Texture2D ColorBuffer : register(t0);
Texture3D ColorTransformationLUT : register(t1);
SamplerState LinearClampSampler : register(s0);
SamplerState PointClampSampler : register(s1);
cbuffer Parameters : register(b0)
{
    float4 InvColorBufferSize;
};

struct FullScreenSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

FullScreenSurface FullScreenVertex(float3 position : POSITION, float2 st : TEXCOORD0)
{
    FullScreenSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(st.x, 1.0 - st.y);
    return surface;
}

// Texel centres: 0 reads the first texel's centre and 1 the last one's.
#define GRADE(colour) \
    ColorTransformationLUT.Sample(LinearClampSampler, saturate(colour) * ((LUT_SIZE - 1.0) / LUT_SIZE) + 0.5 / LUT_SIZE).rgb
#define LUMA(colour) dot(colour, float3(0.299, 0.587, 0.114))
#define LUMA_AT(x, y) ColorBuffer.Sample(PointClampSampler, uv + float2(x, y) * InvColorBufferSize.xy).a
#define COLOUR_AT(step) ColorBuffer.Sample(LinearClampSampler, uv + (step)).rgb

float4 GradePixel(FullScreenSurface surface) : SV_Target
{
    const float4 colour = ColorBuffer.Sample(PointClampSampler, surface.uv);
    return float4(GRADE(colour.rgb), colour.a);
}

float4 LumaPixel(FullScreenSurface surface) : SV_Target
{
    const float3 colour = ColorBuffer.Sample(PointClampSampler, surface.uv).rgb;
    return float4(colour, LUMA(colour));
}

// Where the lumas around a pixel span more than a local threshold, the pixel is blended along the
// edge they describe: two taps near the pixel, two farther out, the farther pair kept unless it
// brings in a luma outside the neighbourhood's.
float4 AntiAliasedGradePixel(FullScreenSurface surface) : SV_Target
{
    const float2 uv = surface.uv;
    const float4 centre = ColorBuffer.Sample(PointClampSampler, uv);
    const float lumaNW = LUMA_AT(-1.0, -1.0);
    const float lumaNE = LUMA_AT(1.0, -1.0);
    const float lumaSW = LUMA_AT(-1.0, 1.0);
    const float lumaSE = LUMA_AT(1.0, 1.0);
    const float lumaMin = min(centre.a, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    const float lumaMax = max(centre.a, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    float3 colour = centre.rgb;
    if (lumaMax - lumaMin > max(0.0312, lumaMax * 0.125)) {
        float2 direction;
        direction.x = -((lumaNW + lumaNE) - (lumaSW + lumaSE));
        direction.y = (lumaNW + lumaSW) - (lumaNE + lumaSE);
        const float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.03125, 1.0 / 128.0);
        const float scale = 1.0 / (min(abs(direction.x), abs(direction.y)) + reduce);
        direction = clamp(direction * scale, -8.0, 8.0) * InvColorBufferSize.xy;
        const float3 near = 0.5 * (COLOUR_AT(direction * (1.0 / 3.0 - 0.5)) + COLOUR_AT(direction * (2.0 / 3.0 - 0.5)));
        const float3 far = near * 0.5 + 0.25 * (COLOUR_AT(direction * -0.5) + COLOUR_AT(direction * 0.5));
        const float farLuma = LUMA(far);
        colour = far;
        if (farLuma < lumaMin || farLuma > lumaMax)
            colour = near;
    }
    return float4(GRADE(colour), centre.a);
}
