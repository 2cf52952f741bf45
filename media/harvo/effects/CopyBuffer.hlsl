// Copies a whole buffer into the viewport it is drawn in: the quad's corners (-1 to 1 in x and y)
// stand in clip space as they are, and the buffer is read top down across them.
Texture2D CopyFromBuffer : register(t0);
SamplerState LinearClampSampler : register(s0);

struct CopySurface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

CopySurface CopyVertex(float3 position : POSITION)
{
    CopySurface surface;
    surface.position = float4(position.xy, 0.5, 1.0);
    surface.uv = float2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
    return surface;
}

float4 CopyPixel(CopySurface surface) : SV_Target
{
    return CopyFromBuffer.Sample(LinearClampSampler, surface.uv);
}
