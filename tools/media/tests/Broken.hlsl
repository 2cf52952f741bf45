// The vertex program reads a name nothing declares.
float4 BrokenVertex(float3 position : POSITION) : SV_Position
{
    return float4(position, undeclared);
}

float4 BrokenPixel() : SV_Target
{
    return float4(1.0, 1.0, 1.0, 1.0);
}
