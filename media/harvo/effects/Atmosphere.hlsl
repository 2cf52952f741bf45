// Sky and aerial perspective from precomputed tables, for a planet of ground radius InnerRadius and
// atmosphere top OuterRadius (kilometres), with Rayleigh and Mie scatterers of scale heights
// 1 / InverseHR and 1 / InverseHM.
//
// Every precomputation pass draws one table (a volume one depth slice at a time, SliceIndex naming
// the slice) over the full-screen triangle, whose coordinates rise upwards while texel rows run
// downwards: a texel's coordinates are (st.x, 1 - st.y). The tables' coordinates:
// - transmittance T(r, mu) to the top of the atmosphere (or the ground): u = (mu + 0.15) / 1.15,
//   v = (r - InnerRadius) / (OuterRadius - InnerRadius);
// - irradiance E(r, muS): u = (muS + 0.2) / 1.2, v as for transmittance;
// - inscattering S(r, mu, muS, nu), Rayleigh in rgb and Mie's red in alpha, packed into a volume of
//   Resolutions.w blocks of Resolutions.z columns: the block is the view-sun cosine nu, from -1 to 1
//   over the blocks, the column in the block muS as for irradiance, the row mu from -1 to 1, the
//   slice the square root of the altitude over the atmosphere's height.
// mu is the cosine of the view's zenith angle, muS the sun's, nu the angle between view and sun.
//
// The compiler takes no functions, no exp, sqrt, trigonometry or texture reads in a loop: exp and
// sqrt are powers, the integrals over a ray or the sphere are fixed taps written out by macro, and
// the transmittance's integral, which reads nothing, is a loop. Its preprocessor substitutes a
// macro's parameters into a nested macro's first argument only: a macro hands its parameters on
// through local variables. The world is z-up, in metres.
cbuffer Parameters : register(b0)
{
    float4x4 ProjInverse;
    // The camera's world transform, its translation the eye's position.
    float4x4 ViewToWorld;
    float4 Resolutions;
    float4 FogParams;
    float4 NumSamples;
    float3 BetaR;
    float InnerRadius;
    float3 BetaM;
    float InnerRadiusSq;
    float3 SunDir;
    float OuterRadius;
    float OuterRadiusSq;
    float Asymmetry;
    float InverseHR;
    float InverseHM;
    float SunIntensity;
    float FirstOrder;
    float SliceIndex;
};
Texture2D ColorBuffer;
Texture2D<float> DepthBuffer;
Texture2D TransmittanceBuffer;
Texture2D IrradianceBuffer;
Texture2D DeltaIrradiance;
Texture2D IrradianceCopy;
Texture3D InscatterBuffer;
Texture3D DeltaRadiance;
Texture3D DeltaSR;
Texture3D DeltaSM;
Texture3D InscatterCopy;
SamplerState PointClampSampler;
SamplerState LinearClampSampler;

#define E_NUMBER 2.718281828
#define EXPONENTIAL(x) pow(E_NUMBER, (x))
#define ROOT(x) pow(max((x), 0.0), 0.5)
#define PI 3.14159265
// Taps of the integrals along a ray (at the middle of each of RAY_TAPS equal steps).
#define RAY_TAPS 16.0
// Mie's extinction over its scattering.
#define MIE_EXTINCTION 1.11111
// Where the view meets the sun's disc, which is drawn at the sun's transmitted intensity.
#define SUN_DISC_COSINE 0.9995

#define ATMOSPHERE_HEIGHT (OuterRadius - InnerRadius)
#define PHASE_RAYLEIGH(nu) (0.0596831 * (1.0 + (nu) * (nu)))
#define PHASE_MIE(nu)                                                                                          \
    (0.1193662 * (1.0 - Asymmetry * Asymmetry) *                                                             \
     pow(max(1.0 + Asymmetry * Asymmetry - 2.0 * Asymmetry * (nu), 0.0001), -1.5) * (1.0 + (nu) * (nu)) /     \
     (2.0 + Asymmetry * Asymmetry))

#define TRANSMITTANCE(radiusT, cosineT)                                                                    \
    TransmittanceBuffer.Sample(LinearClampSampler,                                                             \
                               float2(((cosineT) + 0.15) / 1.15, ((radiusT) - InnerRadius) / ATMOSPHERE_HEIGHT)).rgb

// The distance `d` from radius `r` along a ray of zenith cosine `mu` to the atmosphere's top, or to
// the ground where the ray meets it.
#define RAY_LENGTH(d, r, mu)                                                                                   \
    float d = -(r) * (mu) + ROOT((r) * (r) * ((mu) * (mu) - 1.0) + OuterRadiusSq);                             \
    {                                                                                                          \
        float groundSquare = (r) * (r) * ((mu) * (mu) - 1.0) + InnerRadiusSq;                                  \
        if (groundSquare >= 0.0 && (mu) < 0.0)                                                                 \
            d = -(r) * (mu) - ROOT(groundSquare);                                                              \
    }

// `value` (float4) of a 4D table `table` at (r, mu, muS, nu): the two nearest nu blocks, blended.
#define INSCATTER_LOOKUP(value, table, r, mu, muS, nu)                                                         \
    float4 value;                                                                                              \
    {                                                                                                          \
        float lookupR = ROOT(((r) - InnerRadius) / ATMOSPHERE_HEIGHT);                                         \
        float lookupMu = ((mu) + 1.0) * 0.5;                                                                   \
        float lookupMuS = clamp(((muS) + 0.2) / 1.2, 0.5 / Resolutions.z, 1.0 - 0.5 / Resolutions.z);         \
        float lookupNu = clamp(((nu) + 1.0) * 0.5, 0.0, 1.0) * (Resolutions.w - 1.0);                          \
        float lookupBlock = min(floor(lookupNu), Resolutions.w - 2.0);                                         \
        float lookupBlend = lookupNu - lookupBlock;                                                            \
        float4 lookupLow = table.Sample(LinearClampSampler,                                                    \
                                        float3((lookupBlock + lookupMuS) / Resolutions.w, lookupMu, lookupR));  \
        float4 lookupHigh = table.Sample(                                                                      \
            LinearClampSampler, float3((lookupBlock + 1.0 + lookupMuS) / Resolutions.w, lookupMu, lookupR));   \
        value = lerp(lookupLow, lookupHigh, lookupBlend);                                                      \
    }

// The parameters (r, mu, muS, nu) of the volume texel the pass draws, nu kept to what mu and muS
// allow.
#define INSCATTER_TEXEL(st)                                                                                    \
    float column = (st).x * Resolutions.z * Resolutions.w;                                                     \
    float block = floor(column / Resolutions.z);                                                               \
    float muS = -0.2 + 1.2 * (column - block * Resolutions.z) / Resolutions.z;                                 \
    float mu = -1.0 + 2.0 * (1.0 - (st).y);                                                                    \
    float sliceRoot = (SliceIndex + 0.5) / Resolutions.x;                                                      \
    float r = InnerRadius + sliceRoot * sliceRoot * ATMOSPHERE_HEIGHT;                                         \
    float spread = ROOT((1.0 - mu * mu) * (1.0 - muS * muS));                                                  \
    float nu = clamp(-1.0 + 2.0 * block / (Resolutions.w - 1.0), mu * muS - spread, mu * muS + spread);

#define VOLUME_TEXEL(st) float3((st).x, 1.0 - (st).y, (SliceIndex + 0.5) / Resolutions.x)

// Transmittance from radius `r` along `mu` over the distance `t`, to (`ri`, `mui`), into `through`;
// `fromStart` is T(r, mu) for a rising ray and T(r, -mu) for a falling one.
#define TRANSMITTANCE_BETWEEN(through, fromStart, r, mu, ri, mui)                                              \
    float3 through;                                                                                            \
    {                                                                                                          \
        float betweenRadius = (ri);                                                                            \
        float betweenCosine = (mui);                                                                           \
        float3 rising = fromStart / max(TRANSMITTANCE(betweenRadius, betweenCosine), 0.000001);                \
        float3 falling = TRANSMITTANCE(betweenRadius, -betweenCosine) / max(fromStart, 0.000001);              \
        float risingWeight = 0.0;                                                                              \
        if ((mu) > 0.0)                                                                                        \
            risingWeight = 1.0;                                                                                \
        through = min(lerp(falling, rising, risingWeight), 1.0);                                               \
    }

// The start of a ray's integral: its length, step and the transmittance from its start.
#define RAY_START(radius, cosine)                                                                              \
    float rayRadius = (radius);                                                                                \
    float rayCosine = (cosine);                                                                                \
    RAY_LENGTH(rayLength, rayRadius, rayCosine)                                                                \
    float rayStep = rayLength / RAY_TAPS;                                                                      \
    float3 startTransmittance = TRANSMITTANCE(rayRadius, abs(rayCosine));

// One tap of single scattering at step `k`: the sun's light scattered at the point, carried to the
// ray's start.
#define SINGLE_TAP(k)                                                                                          \
    {                                                                                                          \
        float t = ((k) + 0.5) * rayStep;                                                                       \
        float ri = ROOT(r * r + t * t + 2.0 * r * mu * t);                                                     \
        float mui = (r * mu + t) / ri;                                                                         \
        float muSi = (nu * t + muS * r) / ri;                                                                  \
        TRANSMITTANCE_BETWEEN(through, startTransmittance, r, mu, ri, mui)                                     \
        float3 sunward = TRANSMITTANCE(ri, muSi);                                                              \
        float sunlit = 0.0;                                                                                       \
        if (muSi >= -ROOT(1.0 - InnerRadiusSq / (ri * ri)))                                                    \
            sunlit = 1.0;                                                                                       \
        float3 carried = through * sunward * sunlit;                                                              \
        rayleigh += EXPONENTIAL(-(ri - InnerRadius) * InverseHR) * carried;                                    \
        mie += EXPONENTIAL(-(ri - InnerRadius) * InverseHM) * carried;                                         \
    }

// One tap of the next order along the ray: the radiance scattered towards the view at the point.
#define MULTIPLE_TAP(k)                                                                                        \
    {                                                                                                          \
        float t = ((k) + 0.5) * rayStep;                                                                       \
        float ri = ROOT(r * r + t * t + 2.0 * r * mu * t);                                                     \
        float mui = (r * mu + t) / ri;                                                                         \
        float muSi = (nu * t + muS * r) / ri;                                                                  \
        TRANSMITTANCE_BETWEEN(through, startTransmittance, r, mu, ri, mui)                                     \
        INSCATTER_LOOKUP(radiance, DeltaRadiance, ri, mui, muSi, nu)                                           \
        scattered += through * radiance.rgb;                                                                   \
    }

#define SIXTEEN_TAPS(TAP)                                                                                      \
    TAP(0.0) TAP(1.0) TAP(2.0) TAP(3.0) TAP(4.0) TAP(5.0) TAP(6.0) TAP(7.0)                                    \
    TAP(8.0) TAP(9.0) TAP(10.0) TAP(11.0) TAP(12.0) TAP(13.0) TAP(14.0) TAP(15.0)

// The view and the sun in the texel's frame: z up, the view in the xz plane.
#define TEXEL_FRAME(mu, muS, nu)                                                                               \
    float viewSine = ROOT(1.0 - mu * mu);                                                                      \
    float3 view = float3(viewSine, 0.0, mu);                                                                   \
    float sunX = (nu - mu * muS) / max(viewSine, 0.0001);                                                      \
    float3 sun = float3(sunX, ROOT(1.0 - sunX * sunX - muS * muS), muS);

// The radiance of the previous order arriving at radius r from direction `w`: with FirstOrder, single
// scattering with its phases; otherwise the previous order's inscattering, kept without phase.
#define PREVIOUS_ORDER(arriving, w)                                                                            \
    float3 arriving;                                                                                           \
    {                                                                                                          \
        float3 previousDirection = (w);                                                                        \
        float nuW = dot(sun, previousDirection);                                                               \
        INSCATTER_LOOKUP(previousR, DeltaSR, r, previousDirection.z, muS, nuW)                                 \
        INSCATTER_LOOKUP(previousM, DeltaSM, r, previousDirection.z, muS, nuW)                                 \
        float3 singleOrder = previousR.rgb * PHASE_RAYLEIGH(nuW) + previousM.rgb * PHASE_MIE(nuW);                  \
        arriving = lerp(previousR.rgb, singleOrder, FirstOrder);                                                    \
    }

// Twelve directions spread evenly over the sphere (an icosahedron's vertices), each standing for a
// twelfth of it.
#define ICOSAHEDRON(DIRECTION)                                                                                 \
    DIRECTION(float3(0.0, 0.5257, 0.8507)) DIRECTION(float3(0.0, -0.5257, 0.8507))                             \
    DIRECTION(float3(0.0, 0.5257, -0.8507)) DIRECTION(float3(0.0, -0.5257, -0.8507))                           \
    DIRECTION(float3(0.5257, 0.8507, 0.0)) DIRECTION(float3(-0.5257, 0.8507, 0.0))                             \
    DIRECTION(float3(0.5257, -0.8507, 0.0)) DIRECTION(float3(-0.5257, -0.8507, 0.0))                           \
    DIRECTION(float3(0.8507, 0.0, 0.5257)) DIRECTION(float3(-0.8507, 0.0, 0.5257))                             \
    DIRECTION(float3(0.8507, 0.0, -0.5257)) DIRECTION(float3(-0.8507, 0.0, -0.5257))
#define SPHERE_SHARE (4.0 * PI / 12.0)

#define RADIANCE_DIRECTION(w)                                                                                  \
    {                                                                                                          \
        float3 direction = (w);                                                                                \
        PREVIOUS_ORDER(arriving, direction)                                                                    \
        float towardsView = dot(view, direction);                                                              \
        radiance += arriving * (BetaR * rayleighDensity * PHASE_RAYLEIGH(towardsView) +                         \
                                BetaM * mieDensity * PHASE_MIE(towardsView));                                  \
    }

#define IRRADIANCE_DIRECTION(w)                                                                                \
    {                                                                                                          \
        float3 direction = (w);                                                                                \
        PREVIOUS_ORDER(arriving, direction)                                                                    \
        irradiance += arriving * max(direction.z, 0.0);                                                        \
    }

struct AtmosphereSurface
{
    float4 position : SV_Position;
    float2 st : TEXCOORD0;
};

struct TwoTables
{
    float4 first : SV_Target0;
    float4 second : SV_Target1;
};

AtmosphereSurface AtmosphereVertex(float3 position : POSITION, float2 st : TEXCOORD0)
{
    AtmosphereSurface surface;
    surface.position = float4(position, 1.0);
    surface.st = st;
    return surface;
}

TwoTables ResetPixel(AtmosphereSurface surface)
{
    TwoTables tables;
    tables.first = float4(0.0, 0.0, 0.0, 0.0);
    tables.second = float4(0.0, 0.0, 0.0, 0.0);
    return tables;
}

// The optical depth to the end of the ray by the trapezoid rule over NumSamples.x steps.
float4 TransmittancePixel(AtmosphereSurface surface) : SV_Target
{
    float r = InnerRadius + (1.0 - surface.st.y) * ATMOSPHERE_HEIGHT;
    float mu = -0.15 + 1.15 * surface.st.x;
    RAY_LENGTH(rayLength, r, mu)
    float steps = max(NumSamples.x, 1.0);
    float rayStep = rayLength / steps;
    float rayleigh = 0.0;
    float mie = 0.0;
    float i = 0.0;
    while (i <= steps) {
        float t = i * rayStep;
        float height = ROOT(r * r + t * t + 2.0 * r * mu * t) - InnerRadius;
        float weight = 1.0;
        if (i < 0.5 || i > steps - 0.5)
            weight = 0.5;
        rayleigh += weight * EXPONENTIAL(-height * InverseHR);
        mie += weight * EXPONENTIAL(-height * InverseHM);
        i += 1.0;
    }
    float3 depth = (BetaR * rayleigh + BetaM * MIE_EXTINCTION * mie) * rayStep;
    return float4(pow(float3(E_NUMBER, E_NUMBER, E_NUMBER), -depth), 1.0);
}

// The ground's irradiance straight from the sun.
float4 SingleIrradiancePixel(AtmosphereSurface surface) : SV_Target
{
    float r = InnerRadius + (1.0 - surface.st.y) * ATMOSPHERE_HEIGHT;
    float muS = -0.2 + 1.2 * surface.st.x;
    return float4(TRANSMITTANCE(r, muS) * max(muS, 0.0), 0.0);
}

// Rayleigh and Mie single scattering along the view ray, without their phases.
TwoTables SingleScatteringPixel(AtmosphereSurface surface)
{
    INSCATTER_TEXEL(surface.st)
    RAY_START(r, mu)
    float3 rayleigh = float3(0.0, 0.0, 0.0);
    float3 mie = float3(0.0, 0.0, 0.0);
    SIXTEEN_TAPS(SINGLE_TAP)
    TwoTables tables;
    tables.first = float4(rayleigh * BetaR * rayStep, 0.0);
    tables.second = float4(mie * BetaM * rayStep, 0.0);
    return tables;
}

float4 InitialiseInscatteringPixel(AtmosphereSurface surface) : SV_Target
{
    float3 at = VOLUME_TEXEL(surface.st);
    return float4(DeltaSR.Sample(PointClampSampler, at).rgb, DeltaSM.Sample(PointClampSampler, at).r);
}

// The radiance the previous order scatters at each point towards each view.
float4 RadiancePixel(AtmosphereSurface surface) : SV_Target
{
    INSCATTER_TEXEL(surface.st)
    TEXEL_FRAME(mu, muS, nu)
    float rayleighDensity = EXPONENTIAL(-(r - InnerRadius) * InverseHR);
    float mieDensity = EXPONENTIAL(-(r - InnerRadius) * InverseHM);
    float3 radiance = float3(0.0, 0.0, 0.0);
    ICOSAHEDRON(RADIANCE_DIRECTION)
    return float4(radiance * SPHERE_SHARE, 0.0);
}

// The ground's irradiance from the previous order's sky.
float4 MultipleIrradiancePixel(AtmosphereSurface surface) : SV_Target
{
    float r = InnerRadius + (1.0 - surface.st.y) * ATMOSPHERE_HEIGHT;
    float mu = 1.0;
    float muS = -0.2 + 1.2 * surface.st.x;
    float nu = muS;
    TEXEL_FRAME(mu, muS, nu)
    float3 irradiance = float3(0.0, 0.0, 0.0);
    ICOSAHEDRON(IRRADIANCE_DIRECTION)
    return float4(irradiance * SPHERE_SHARE, 0.0);
}

// The next order's inscattering: the radiance of the points along the view ray, carried to its start.
float4 MultipleScatteringPixel(AtmosphereSurface surface) : SV_Target
{
    INSCATTER_TEXEL(surface.st)
    RAY_START(r, mu)
    float3 scattered = float3(0.0, 0.0, 0.0);
    SIXTEEN_TAPS(MULTIPLE_TAP)
    return float4(scattered * rayStep, 0.0);
}

float4 CopyIrradiancePixel(AtmosphereSurface surface) : SV_Target
{
    return IrradianceBuffer.Sample(PointClampSampler, float2(surface.st.x, 1.0 - surface.st.y));
}

float4 CopyInscatterPixel(AtmosphereSurface surface) : SV_Target
{
    return InscatterBuffer.Sample(PointClampSampler, VOLUME_TEXEL(surface.st));
}

float4 AddToIrradiancePixel(AtmosphereSurface surface) : SV_Target
{
    float2 at = float2(surface.st.x, 1.0 - surface.st.y);
    return IrradianceCopy.Sample(PointClampSampler, at) + DeltaIrradiance.Sample(PointClampSampler, at);
}

// The sum keeps Rayleigh without its phase, which the final pass applies: the new order, which
// carries its phases, is divided by it.
float4 AddToInscatterPixel(AtmosphereSurface surface) : SV_Target
{
    INSCATTER_TEXEL(surface.st)
    float3 at = VOLUME_TEXEL(surface.st);
    float3 added = DeltaSR.Sample(PointClampSampler, at).rgb / PHASE_RAYLEIGH(nu);
    return InscatterCopy.Sample(PointClampSampler, at) + float4(added, 0.0);
}

// The frame with the sky where nothing was drawn and the haze over what was, by the distance's
// share of the fog span. `uv` reads the frame; the view ray comes from the device position.
#define ATMOSPHERE(uv, st)                                                                                     \
    float4 colour = ColorBuffer.Sample(LinearClampSampler, uv);                                                \
    float depth = DepthBuffer.Sample(PointClampSampler, uv);                                                   \
    float2 device = (st) * 2.0 - 1.0;                                                                          \
    float3 viewRay = float3(mul(ProjInverse, float4(device, 0.0, 0.0)).xy, -1.0);                             \
    float3 ray = normalize(mul(ViewToWorld, float4(viewRay, 0.0)).xyz);                                        \
    float3 sunDirection = normalize(SunDir);                                                                   \
    float r = InnerRadius + clamp(ViewToWorld[2][3] * 0.001, 0.001, ATMOSPHERE_HEIGHT * 0.9);                    \
    float mu = ray.z;                                                                                          \
    float muS = sunDirection.z;                                                                                \
    float nu = dot(ray, sunDirection);                                                                         \
    INSCATTER_LOOKUP(inscatter, InscatterBuffer, r, mu, muS, nu)                                               \
    float3 mie = inscatter.rgb * inscatter.a / max(inscatter.r, 0.0001) * (BetaR.r / BetaR);                  \
    float3 sky = SunIntensity * (inscatter.rgb * PHASE_RAYLEIGH(nu) + mie * PHASE_MIE(nu));                   \
    float3 sunLight = TRANSMITTANCE(r, mu) * SunIntensity;                                                     \
    if (nu > SUN_DISC_COSINE && mu > 0.0)                                                                      \
        sky += sunLight;                                                                                       \
    float3 toned = 1.0 - pow(float3(E_NUMBER, E_NUMBER, E_NUMBER), -sky);                                      \
    float depthScale = 1.0 / ProjInverse[2][2];                                                                \
    float viewDistance = -ProjInverse[2][3] * depthScale / (depth + depthScale) * length(viewRay);                 \
    float haze = saturate((viewDistance - FogParams.x) * FogParams.w);                                             \
    float3 shaded = lerp(colour.rgb, toned, haze);                                                                \
    if (depth >= 0.999999)                                                                                     \
        shaded = toned;                                                                                        \
    return float4(shaded, 1.0);

float4 AtmospherePixel(AtmosphereSurface surface) : SV_Target
{
    float2 uv = float2(surface.st.x, 1.0 - surface.st.y);
    ATMOSPHERE(uv, surface.st)
}

float4 AtmosphereInvertedPixel(AtmosphereSurface surface) : SV_Target
{
    float2 uv = surface.st;
    ATMOSPHERE(uv, surface.st)
}

// The tables side by side: transmittance over the top half, irradiance (scaled up) at the bottom
// left and the inscattering's lowest slice at the bottom right.
float4 TexturesPixel(AtmosphereSurface surface) : SV_Target
{
    float2 uv = float2(surface.st.x, 1.0 - surface.st.y);
    float3 transmittance = TransmittanceBuffer.Sample(LinearClampSampler, float2(uv.x, uv.y * 2.0)).rgb;
    float3 irradiance = IrradianceBuffer.Sample(LinearClampSampler, float2(uv.x * 2.0, uv.y * 2.0 - 1.0)).rgb * 10.0;
    float3 inscatter =
        InscatterBuffer.Sample(LinearClampSampler, float3(uv.x * 2.0 - 1.0, uv.y * 2.0 - 1.0, 0.0)).rgb;
    float3 shown = transmittance;
    if (uv.y > 0.5)
        shown = irradiance;
    if (uv.y > 0.5 && uv.x > 0.5)
        shown = inscatter;
    return float4(shown, 1.0);
}
