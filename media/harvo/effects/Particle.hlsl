// Particles: quads the emitters lay out on the CPU, six vertices each, every stream in a buffer of
// its own: the corner ("Vertex"), its colour ("Color", four floats) and its texture coordinates
// ("ST"). The texel is tinted by the vertex colour and the material's colour; its alpha is what
// the pass blends by, or weighs what it adds by. Unlit, so a particle reads the same from any side.
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
    float4 Colour;
};
Texture2D Image : register(t0);
SamplerState ImageSampler : register(s0);

struct ParticleSurface
{
    float4 position : SV_Position;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

// Corners in the emitter instance's space, which Model carries into the world.
ParticleSurface ParticleVertex(float3 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0)
{
    ParticleSurface surface;
    surface.position = mul(ViewProj, mul(Model, float4(position, 1.0)));
    surface.colour = saturate(colour) * Colour;
    surface.uv = uv;
    return surface;
}

float4 ParticlePixel(ParticleSurface surface) : SV_Target
{
    return Image.Sample(ImageSampler, surface.uv) * surface.colour;
}
