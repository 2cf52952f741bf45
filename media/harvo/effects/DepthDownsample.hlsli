// A half-size depth texel keeps the nearest of the four full-size depths it covers, so that a
// particle behind any of them is hidden there rather than bleeding over the nearer edge. The
// includer declares SceneDepthBuffer, PointClampSampler and InvSceneBufferSize (one over the
// half-size target's width and height). (Written out: the preprocessor does not substitute the
// arguments of a nested macro.)
#define NEAREST_SCENE_DEPTH(uv)                                                                              \
    min(min(SceneDepthBuffer.Sample(PointClampSampler, (uv) + InvSceneBufferSize * float2(-0.25, -0.25)),   \
            SceneDepthBuffer.Sample(PointClampSampler, (uv) + InvSceneBufferSize * float2(0.25, -0.25))),   \
        min(SceneDepthBuffer.Sample(PointClampSampler, (uv) + InvSceneBufferSize * float2(-0.25, 0.25)),    \
            SceneDepthBuffer.Sample(PointClampSampler, (uv) + InvSceneBufferSize * float2(0.25, 0.25))))
