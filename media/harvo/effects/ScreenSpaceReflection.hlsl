// Screen-space reflection of the deferred-lit frame. Three passes at half size, then a full-size
// composite:
//   pre-pass:   the frame's colour, filtered down to half size;
//   depth:      the scene depth, one texel of four, into a float target;
//   reflection: from each half-size texel a march along the reflected view direction over the
//               half-size depth, SSR_STEPS steps of "MarchStepFactor" texels; the first texel whose
//               depth lies in front of the ray gives the pre-pass colour there, alpha fading towards
//               the march's end; no hit, or a reflection pointing back at the camera (its view-space
//               z below "MinReflectionDirZ"), leaves alpha 0;
//   composite:  the frame with the reflection laid over it by that alpha, times SSR_STRENGTH.
// The normal-and-depth texture of the deferred lighting holds the view-space normal scaled into 0..1
// in rgb (z towards the viewer) and the depth in alpha. The triangle's coordinates rise upwards while
// texel rows run downwards, so the passes sample at (u, 1 - v); the march loads texels by position.
cbuffer Parameters : register(b0)
{
    float MinReflectionDirZ;
    float MarchStepFactor;
};
Texture2D ColorBuffer : register(t0);
Texture2D<float> DepthBuffer : register(t1);
Texture2D<float> DownsampledDepthBuffer : register(t2);
Texture2D NormalDepthBuffer : register(t3);
Texture2D ResultBuffer : register(t4);
SamplerState PointClampSampler : register(s0);
SamplerState LinearClampSampler : register(s1);

#define SSR_STEPS 24.0
#define SSR_STRENGTH 0.5
// How much the ray's depth grows per texel marched, for each unit of the direction's z.
#define SSR_DEPTH_PER_TEXEL 0.002

struct ReflectionSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

ReflectionSurface ReflectionVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    ReflectionSurface surface;
    surface.position = float4(position, 1.0);
    surface.uv = float2(uv.x, 1.0 - uv.y);
    return surface;
}

float4 PrePassPixel(ReflectionSurface surface) : SV_Target
{
    return float4(ColorBuffer.Sample(LinearClampSampler, surface.uv).rgb, 1.0);
}

float DownsampleDepthPixel(ReflectionSurface surface) : SV_Target
{
    return DepthBuffer.Sample(PointClampSampler, surface.uv);
}

float4 ReflectionPixel(ReflectionSurface surface) : SV_Target
{
    int2 texel = int2(surface.position.xy);
    float4 normalDepth = NormalDepthBuffer.Load(int3(texel * 2, 0));
    float3 normal = normalDepth.xyz * 2.0 - 1.0;
    // The view runs into the screen, -z in view space; its reflection in the surface.
    float3 view = float3(0.0, 0.0, -1.0);
    float3 reflected = view - 2.0 * dot(view, normal) * normal;
    float startDepth = DownsampledDepthBuffer.Load(int3(texel, 0));
    float reach = -reflected.z;
    float4 result = float4(0.0, 0.0, 0.0, 0.0);
    float along = max(abs(reflected.x), abs(reflected.y));
    if (reach >= MinReflectionDirZ && along > 0.001)
    {
        // One texel across the larger axis per step, scaled by the factor; screen y runs down.
        float2 direction = float2(reflected.x, -reflected.y) / along * max(MarchStepFactor, 0.25);
        float depthStep = reach / along * max(MarchStepFactor, 0.25) * SSR_DEPTH_PER_TEXEL;
        float2 position = surface.position.xy;
        float rayDepth = startDepth;
        float marched = 0.0;
        float found = 0.0;
        while (marched < SSR_STEPS)
        {
            marched = marched + 1.0;
            position = position + direction;
            rayDepth = rayDepth + depthStep;
            int3 at = int3(int2(position), 0);
            float sceneDepth = DownsampledDepthBuffer.Load(at);
            // Outside the texture a load reads 0: no hit there.
            if (found < 0.5 && sceneDepth > 0.0 && sceneDepth < rayDepth && sceneDepth > startDepth)
            {
                found = 1.0;
                result = float4(ColorBuffer.Load(at).rgb, 1.0 - marched / SSR_STEPS);
            }
        }
    }
    return result;
}

float4 CompositePixel(ReflectionSurface surface) : SV_Target
{
    float3 colour = ColorBuffer.Sample(LinearClampSampler, surface.uv).rgb;
    float4 reflection = ResultBuffer.Sample(LinearClampSampler, surface.uv);
    // The scene's depth keeps the sky (at the far plane) free of reflections.
    float surfaceDepth = DepthBuffer.Sample(PointClampSampler, surface.uv);
    float amount = 0.0;
    if (surfaceDepth < 1.0)
        amount = saturate(reflection.a) * SSR_STRENGTH;
    return float4(lerp(colour, reflection.rgb, amount), 1.0);
}
