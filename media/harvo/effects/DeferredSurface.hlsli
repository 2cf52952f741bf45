// The geometry buffer of deferred lighting: what a scene effect's "DeferredRender" pass writes and
// the deferred lighting's passes read back.
//   target 0, colour:           rgb the surface's colour before any light; alpha the share of it the
//                               lights shade: 1 for a lit surface, 0 for one that gives its own light
//                               (screens, the crowd's flat shading, the self-lit ball), which keeps
//                               its colour.
//   target 1, normal-and-depth: rgb the view-space unit normal scaled from -1..1 into 0..1 (z towards
//                               the viewer); alpha the view depth over the far plane.
// The lights take exact positions from the depth target; the alpha's coarse depth is for passes
// that have only this target.
// An effect that includes this adds DEFERRED_SURFACE_PARAMETERS to its constant buffer.
#define DEFERRED_SURFACE_PARAMETERS \
    float4x4 View;                  \
    float2 NearFarPlane;

struct DeferredSurfaceOutput
{
    float4 colour : SV_Target0;
    float4 normalDepth : SV_Target1;
};

// Fills `output` from the surface's colour, the share the lights shade, its world-space normal and
// its world position.
#define WRITE_DEFERRED_SURFACE(output, surfaceColour, shaded, worldNormal, worldPosition)                        \
    output.colour = float4((surfaceColour).rgb, shaded);                                                         \
    output.normalDepth = float4(normalize(mul(View, float4(worldNormal, 0.0)).xyz) * 0.5 + 0.5,                  \
                                saturate(-mul(View, float4(worldPosition, 1.0)).z / max(NearFarPlane.y, 0.001)));
