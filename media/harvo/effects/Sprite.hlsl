// Sprites: each instance is one quad of a sprite collection, laid in the sprite plane (x and y, at
// the height of its depth), turned about its centre and sized from its record, and showing its
// rectangle of the atlas, unlit. The quad's corners come from its vertices; the record from the
// three per-instance streams.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
};
Texture2D TextureSampler : register(t0);
SamplerState LinearClampSampler : register(s0);

struct SpriteSurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

// corner: x and y from -0.5 to 0.5. placement: centre x, y, then the sine and cosine of the turn;
// rectangle: origin u, v and size in the atlas (negative mirrors); extent: width, height, depth.
// u grows along the sprite's x and v against its y, as the atlas's rows run down the texture.
SpriteSurface SpriteVertex(float3 corner : POSITION, float4 placement : InstanceTransform0,
                           float4 rectangle : InstanceTransform1, float4 extent : InstanceTransform2)
{
    SpriteSurface surface;
    float2 local = corner.xy * extent.xy;
    float2 turned = float2(placement.w * local.x - placement.z * local.y, placement.z * local.x + placement.w * local.y);
    surface.position = mul(ViewProj, float4(placement.xy + turned, extent.z, 1.0));
    surface.uv = rectangle.xy + float2(corner.x + 0.5, 0.5 - corner.y) * rectangle.zw;
    return surface;
}

float4 SpritePixel(SpriteSurface surface) : SV_Target
{
    return TextureSampler.Sample(LinearClampSampler, surface.uv);
}
