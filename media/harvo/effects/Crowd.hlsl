// The crowd: every seat drawn is one instance of its level's model. The instance streams carry the
// rows of the seat's world matrix, the seat's random values and its colour cell (u, v) with the
// facing value. Bodies take their shirt from the crowd's colour table at the seat's cell, heads
// and hands their material's skin, and the farthest heads are cards that turn to the camera,
// showing the head atlas. Unlit: each seat is shaded a little by its random value, so the stands
// do not look like one colour. Heads (HEAD) wear a cap or hair of the colour table's cell at the
// seat over the crown, and a rim of light along their outline that fades out between RimNear and
// RimFar metres from the eye, where a head is too small for an outline to show. A deferred frame
// keeps that flat shading: the lights leave the crowd as it is.
#include "DeferredSurface.hlsli"

cbuffer Parameters : register(b0)
{
    DEFERRED_SURFACE_PARAMETERS
    float4x4 ViewProj;
    float4 EyePosWS;
    float4 MaterialColour;
    float MaterialDiffuse;
#ifdef BODY
    // 1 where the table's colour shows (shirts), 0 where the material's alone does.
    float ColourCellWeight;
#endif
#ifdef HEAD
    float RimNear;
    float RimFar;
#endif
};
Texture2D TextureSampler : register(t0);
SamplerState TextureSamplerState : register(s0);
#ifdef BILLBOARD
Texture2D AtlasSampler : register(t1);
SamplerState AtlasSamplerState : register(s1);
#endif

struct CrowdSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    // The colour cell and the seat's shade.
    float3 cell : TEXCOORD1;
    float3 world : TEXCOORD3;
#ifdef HEAD
    // How much of the crown this is, and the rim's share.
    float2 head : TEXCOORD2;
#endif
};

CrowdSurface CrowdVertex(float3 position : POSITION, float2 uv : TEXCOORD0, float4 row0 : InstanceTransform0,
                         float4 row1 : InstanceTransform1, float4 row2 : InstanceTransform2,
                         float4 random : InstanceUserData0, float4 cell : InstanceUserData1)
{
    CrowdSurface surface;
    float4 local = float4(position, 1.0);
    float3 world = float3(dot(row0, local), dot(row1, local), dot(row2, local));
#ifdef BILLBOARD
    // The card (x across, z up) turns about the world's up towards the camera by the facing value's
    // size: the seat's scale is the length of its matrix's first column.
    float3 origin = float3(row0.w, row1.w, row2.w);
    float scale = length(float3(row0.x, row1.x, row2.x));
    float3 toCamera = EyePosWS.xyz - origin;
    float3 across = normalize(float3(-toCamera.y, toCamera.x, 0.0) + float3(0.0001, 0.0, 0.0));
    float3 facing = origin + (across * position.x + float3(0.0, 0.0, position.z)) * scale;
    world = lerp(world, facing, abs(cell.z));
#endif
    surface.position = mul(ViewProj, float4(world, 1.0));
#ifdef HEAD
    // A head is modelled over the neck, about 0.11 m below its middle: the outline is where the way
    // out of that middle turns across the view. Hands (near the seat's lap) have no crown.
    float3 outward = normalize(float3(dot(row0.xyz, position), dot(row1.xyz, position), dot(row2.xyz, position)) -
                               float3(dot(row0.xyz, float3(0.0, 0.0, 0.11)), dot(row1.xyz, float3(0.0, 0.0, 0.11)),
                                      dot(row2.xyz, float3(0.0, 0.0, 0.11))));
    float3 toEye = EyePosWS.xyz - world;
    float away = length(toEye);
    float across = 1.0 - saturate(dot(outward, toEye / away));
    float fade = saturate((RimFar - away) / max(RimFar - RimNear, 0.001));
    surface.head = float2(saturate((position.z - 0.15) * 25.0), across * across * fade);
#endif
    surface.uv = uv;
    surface.world = world;
    surface.cell = float3(cell.xy, 0.8 + 0.2 * random.x);
    return surface;
}

// The seat's colour; the "DeferredRender" pass (DEFERRED_RENDER) writes it into the geometry buffer,
// its normal towards the eye.
#ifdef DEFERRED_RENDER
DeferredSurfaceOutput CrowdPixel(CrowdSurface surface)
#else
float4 CrowdPixel(CrowdSurface surface) : SV_Target
#endif
{
    float4 colour = MaterialColour * MaterialDiffuse;
#ifdef BODY
    float4 table = TextureSampler.Sample(TextureSamplerState, surface.cell.xy);
    colour = lerp(colour, colour * table, ColourCellWeight);
#endif
#ifdef BILLBOARD
    colour = colour * AtlasSampler.Sample(AtlasSamplerState, surface.uv);
#endif
#ifdef HEAD
    float4 cap = TextureSampler.Sample(TextureSamplerState, surface.cell.xy) * 0.6;
    colour.rgb = lerp(colour.rgb, cap.rgb, surface.head.x) + surface.head.y * 0.35;
#endif
    colour.rgb = colour.rgb * surface.cell.z;
    colour.a = 1.0;
#ifdef DEFERRED_RENDER
    DeferredSurfaceOutput output;
    WRITE_DEFERRED_SURFACE(output, colour, 0.0, normalize(EyePosWS.xyz - surface.world), surface.world)
    return output;
#else
    return colour;
#endif
}
