/*
 * Checks the GPU resource classes from the engine's side: how they are registered for reflection,
 * what they hold when new, and the rules their setters keep. Textures, samplers and render targets
 * are plain objects here, so the tests write flags such as kCreated or m_mapped by hand to reach
 * states that a device would otherwise bring about. A texture and its render target point to each
 * other, and the tests follow that link through replacement, detaching and destruction in either
 * order. The indirect arguments buffer is the one case with a second thread, since its destruction
 * waits for pending uses to be released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PDefaultTextureSet.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/CapturingSink.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

using ResourceClassTest = RenderingClassTest;

TEST_F(ResourceClassTest, ResourceClassesAreRegisteredFromTheirCodeWithReadOnlyMembers)
{
    const struct {
        const char* name;
        const PClassDescriptor* code;
        const PClassDescriptor* parent;
        // Names that must be found and be read only for scripts; an empty list skips the member
        // loop.
        std::vector<const char*> members;
    } classes[] = {
        {"PConstantBufferBase", &getClassDescriptorFor<PConstantBufferBase>(), &getClassDescriptorFor<PBase>(),
         {"m_size"}},
        {"PConstantBufferD3D11", &getClassDescriptorFor<PConstantBufferD3D11>(),
         &getClassDescriptorFor<PConstantBufferBase>(), {}},
        {"PConstantBuffer", &getClassDescriptorFor<PConstantBuffer>(), &getClassDescriptorFor<PConstantBufferD3D11>(),
         {}},
        {"PTextureCommonBase", &getClassDescriptorFor<PTextureCommonBase>(), &getClassDescriptorFor<PBase>(),
         {"m_format", "m_memoryType", "m_mipmapCount", "m_maxMipLevel", "m_textureFlags"}},
        {"PTexture2DBase", &getClassDescriptorFor<PTexture2DBase>(), &getClassDescriptorFor<PTextureCommonBase>(),
         {"m_width", "m_height"}},
        {"PTexture2D", &getClassDescriptorFor<PTexture2D>(), &getClassDescriptorFor<PTexture2DD3D11>(), {}},
        {"PTexture3DBase", &getClassDescriptorFor<PTexture3DBase>(), &getClassDescriptorFor<PTextureCommonBase>(),
         {"m_width", "m_height", "m_depth"}},
        {"PTexture3D", &getClassDescriptorFor<PTexture3D>(), &getClassDescriptorFor<PTexture3DD3D11>(), {}},
        {"PTextureCubeMapBase", &getClassDescriptorFor<PTextureCubeMapBase>(),
         &getClassDescriptorFor<PTextureCommonBase>(), {"m_size"}},
        {"PTextureCubeMap", &getClassDescriptorFor<PTextureCubeMap>(), &getClassDescriptorFor<PTextureCubeMapD3D11>(),
         {}},
        {"PSamplerStateBase", &getClassDescriptorFor<PSamplerStateBase>(), &getClassDescriptorFor<PBase>(),
         {"m_minFilter", "m_magFilter", "m_wrapS", "m_wrapT", "m_wrapR", "m_lodBias", "m_maxAnisotropy",
          "m_borderColor", "m_baseLevel", "m_maxLevel", "m_flags"}},
        {"PSamplerState", &getClassDescriptorFor<PSamplerState>(), &getClassDescriptorFor<PSamplerStateD3D11>(), {}},
        {"PRenderTargetBase", &getClassDescriptorFor<PRenderTargetBase>(), &getClassDescriptorFor<PBase>(),
         {"m_msaaType", "m_renderTargetFlags"}},
        {"PRenderTarget", &getClassDescriptorFor<PRenderTarget>(), &getClassDescriptorFor<PRenderTargetD3D11>(), {}},
        {"PStructuredBufferBase", &getClassDescriptorFor<PStructuredBufferBase>(), &getClassDescriptorFor<PBase>(),
         {"m_elementCount", "m_elementSize", "m_flags"}},
        {"PStructuredBuffer", &getClassDescriptorFor<PStructuredBuffer>(),
         &getClassDescriptorFor<PStructuredBufferD3D11>(), {}},
        {"PIndirectArgsBufferBase", &getClassDescriptorFor<PIndirectArgsBufferBase>(), &getClassDescriptorFor<PBase>(),
         {}},
        {"PIndirectArgsBuffer", &getClassDescriptorFor<PIndirectArgsBuffer>(),
         &getClassDescriptorFor<PIndirectArgsBufferD3D11>(), {}},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        // No descriptor may come from the vocabulary table. The type lookup and the global
        // namespace must then both give the very object that the code's own descriptor function
        // returns, which is why addresses are compared.
        EXPECT_EQ(PEngineClassVocabulary::findTableDescriptor(c.name), nullptr);
        EXPECT_EQ(PType::findType(c.name), c.code);
        EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(c.name), c.code);
        // The concrete classes sit on a D3D11 layer, which in turn stands on the Base class, so
        // PTexture2D's parent is PTexture2DD3D11 and not PTexture2DBase.
        EXPECT_EQ(c.code->getParent(), c.parent);
        for (const char* name : c.members) {
            const PClassDataMember* member = c.code->findDataMember(name);
            // A missing member ends the test, because the next line reads its flags.
            ASSERT_NE(member, nullptr) << name;
            EXPECT_NE(member->m_flags & PClassDataMember::ReadOnlyForScripts, 0u) << name;
        }
    }
    // Render targets are stored 16-aligned and are made only for a texture.
    EXPECT_EQ(getClassDescriptorFor<PRenderTargetBase>().getAlignment(), 16u);
    EXPECT_NE(getClassDescriptorFor<PRenderTargetBase>().getFlags() & PClassDescriptor::Abstract, 0u);
    EXPECT_NE(getClassDescriptorFor<PRenderTarget>().getFlags() & PClassDescriptor::NoDefaultConstructor, 0u);
    EXPECT_NE(getClassDescriptorFor<PTextureCommonBase>().findMethod("getFormatName"), nullptr);
    for (const char* method : {"setMinFilter", "setMagFilter", "setWrapS", "setWrapT", "setWrapR", "setLodBias",
                               "setMaxAnisotropy", "setBorderColor", "setBaseLevel", "setMaxLevel", "setEnableCompare"})
        EXPECT_NE(getClassDescriptorFor<PSamplerStateBase>().findMethod(method), nullptr) << method;
}

// Records without pointers keep the sizes of the stored layout.
static_assert(sizeof(PConstantBufferBase) == 12);
// Checked when compiling: a field added to or widened in one of these records stops the build as
// soon as the size changes.
static_assert(sizeof(PStructuredBufferBase) == 20);
static_assert(sizeof(PIndirectArgsBufferBase) == 8);
static_assert(sizeof(PSamplerStateBase) == 32);

TEST_F(ResourceClassTest, ObjectsStartWithTheirDefaults)
{
    const PTexture2D texture;
    // A new texture points to the unknown format object and not to null, so its name can be read
    // at once.
    EXPECT_EQ(texture.m_format, PTextureFormatBase::getUnknownFormat());
    EXPECT_STREQ(texture.getFormatName(), "UNKNOWN");
    EXPECT_EQ(texture.m_memoryType, 3);
    // This is the kFullMipChain bit: unless it is cleared, a texture's effective mip count follows
    // its size and not the requested count.
    EXPECT_EQ(texture.m_textureFlags, 2);
    EXPECT_EQ(texture.m_mipmapCount, 0u);
    EXPECT_EQ(texture.m_maxMipLevel, 0u);
    EXPECT_EQ(texture.m_bufferIndex, 0u);
    EXPECT_EQ(texture.getRenderTarget(), nullptr);
    EXPECT_EQ(texture.m_width + texture.m_height, 0u);

    const PSamplerState sampler;
    EXPECT_EQ(sampler.m_minFilter, 5);
    EXPECT_EQ(sampler.m_magFilter, 1);
    EXPECT_EQ(sampler.m_wrapS + sampler.m_wrapT + sampler.m_wrapR, 3);
    EXPECT_EQ(sampler.m_lodBias, 0.0f);
    EXPECT_EQ(sampler.m_maxAnisotropy, 1.0f);
    EXPECT_EQ(sampler.m_borderColor, 0u);
    EXPECT_EQ(sampler.m_baseLevel, 0u);
    EXPECT_EQ(sampler.m_maxLevel, 1024u);
    EXPECT_EQ(sampler.m_flags, 0u);

    // What the descriptors build is what the constructors build.
    const auto* image = reinterpret_cast<const PTexture3D*>(getClassDescriptorFor<PTexture3D>().getFallbackObject());
    EXPECT_STREQ(image->getFormatName(), "UNKNOWN");
    EXPECT_EQ(image->m_textureFlags, 2);
    const auto* structured =
        reinterpret_cast<const PStructuredBuffer*>(getClassDescriptorFor<PStructuredBuffer>().getFallbackObject());
    EXPECT_EQ(structured->m_elementCount + structured->m_bufferIndex + structured->m_mappingState, 0u);

    PDefaultTextureSet& defaults = getDefaultTextureSet();
    // Each call must give the same set, not a new one.
    EXPECT_EQ(&defaults, &getDefaultTextureSet());
    EXPECT_STREQ(defaults.m_textureCubeMap.getFormatName(), "UNKNOWN");
    EXPECT_EQ(defaults.m_samplerState.m_maxLevel, 1024u);
}

TEST_F(ResourceClassTest, ATextureNamesEachOfTheThirtyThreeFormats)
{
    const char* const names[] = {
        "A16",  "A2RGB10", "A8",    "ARGB8", "BC4",   "BC5",     "DEPTH16", "DEPTH24S8", "DEPTH24",
        "DEPTH32", "DXT1", "DXT3",  "DXT5",  "L16F",  "L16",     "L32F",    "L8",        "LA16F",
        "LA16", "LA32F",   "LA8",   "R16F",  "R32F",  "R32",     "RG16F",   "RG16",      "RG32F",
        "RG8",  "RGBA16F", "RGBA16", "RGBA32F", "RGBA8", "UNKNOWN",
    };
    // Ties the list to the static table: a format added there needs its name added here.
    EXPECT_EQ(PTextureFormatD3D11::getStaticFormats().size(), std::size(names));
    PTexture2D texture;
    for (const char* name : names) {
        const PTextureFormatBase* named = format(name);
        ASSERT_NE(named, nullptr) << name;
        // Size and mip count stay the same on every pass and the format alone changes. The
        // shortcut for unchanged dimensions must therefore compare the format too, or the texture
        // would keep the first one.
        ASSERT_EQ(texture.setDimensions(4, 4, named, 0), PE_OK);
        EXPECT_STREQ(texture.getFormatName(), name);
    }
    // Names match exactly, including their case.
    EXPECT_EQ(format("RGBA9"), nullptr);
    EXPECT_EQ(format("rgba8"), nullptr);
    texture.m_format = nullptr;
    // Without a format the name is null, which differs from the "UNKNOWN" of a new texture.
    EXPECT_EQ(texture.getFormatName(), nullptr);
}

TEST_F(ResourceClassTest, SamplerSettersStoreUntilTheSamplerIsCreated)
{
    PSamplerState sampler;
    EXPECT_EQ(sampler.setMinFilter(200), PE_OK);
    EXPECT_EQ(sampler.m_minFilter, 200);
    // The minifying filter is not checked against a range and is stored in one byte: 0x1FF keeps
    // its low byte, 0xFF.
    EXPECT_EQ(sampler.setMinFilter(0x1FF), PE_OK);
    EXPECT_EQ(sampler.m_minFilter, 0xFF);
    // The magnifying filter is checked, unlike the minifying one, and a refused value leaves the
    // stored one alone.
    EXPECT_EQ(sampler.setMagFilter(2), PE_INVALID_ARGUMENT);
    EXPECT_EQ(sampler.m_magFilter, 1);
    EXPECT_EQ(sampler.setMagFilter(0), PE_OK);
    EXPECT_EQ(sampler.m_magFilter, 0);
    EXPECT_EQ(sampler.setWrapS(3), PE_OK);
    EXPECT_EQ(sampler.setWrapT(4), PE_OK);
    // Wrap modes are also cut to a byte, so 0x100 becomes 0.
    EXPECT_EQ(sampler.setWrapR(0x100), PE_OK);
    // Widened to int so that a failure prints numbers and not characters.
    EXPECT_EQ((std::vector<int>{sampler.m_wrapS, sampler.m_wrapT, sampler.m_wrapR}), (std::vector<int>{3, 4, 0}));
    EXPECT_EQ(sampler.setLodBias(-0.5f), PE_OK);
    EXPECT_EQ(sampler.setMaxAnisotropy(8.0f), PE_OK);
    EXPECT_EQ(sampler.setBorderColor(0x11223344), PE_OK);
    EXPECT_EQ(sampler.setBaseLevel(2), PE_OK);
    EXPECT_EQ(sampler.setMaxLevel(7), PE_OK);
    EXPECT_EQ(sampler.m_lodBias, -0.5f);
    EXPECT_EQ(sampler.m_maxAnisotropy, 8.0f);
    EXPECT_EQ(sampler.m_borderColor, 0x11223344u);
    EXPECT_EQ(sampler.m_baseLevel, 2u);
    EXPECT_EQ(sampler.m_maxLevel, 7u);

    // Starts with unrelated bits set to show that the compare switch touches its own bit only: 0x5
    // becomes 0x45 and then 0x5 again.
    sampler.m_flags = 0x5;
    EXPECT_EQ(sampler.setEnableCompare(true), PE_OK);
    EXPECT_EQ(sampler.m_flags, 0x45u);
    EXPECT_EQ(sampler.setEnableCompare(false), PE_OK);
    EXPECT_EQ(sampler.m_flags, 0x5u);

    // Once the platform object exists every setter is refused and nothing changes.
    sampler.m_flags |= PSamplerStateBase::kCreated;
    // Copied after kCreated is set, so that the flag itself does not count as a difference.
    const PSamplerState before = sampler;
    // setMagFilter(9) would be an invalid argument on an open sampler. Here it gives
    // PE_ALREADY_SET like the others, so the created check comes before the range check.
    const PResult results[] = {
        sampler.setMinFilter(1),      sampler.setMagFilter(1),     sampler.setMagFilter(9),
        sampler.setWrapS(0),          sampler.setWrapT(0),         sampler.setWrapR(0),
        sampler.setLodBias(1.0f),     sampler.setMaxAnisotropy(2), sampler.setBorderColor(1),
        sampler.setBaseLevel(0),      sampler.setMaxLevel(0),      sampler.setEnableCompare(true),
    };
    for (const PResult result : results)
        EXPECT_EQ(result, PE_ALREADY_SET);
    // Comparing the whole object covers every field at once.
    EXPECT_EQ(memcmp(&before, &sampler, sizeof sampler), 0);
}

TEST_F(ResourceClassTest, MaxMipLevelIsTheFloorOfTheLargestSidesLog)
{
    // The level is the highest power of two not above the largest side: 1023 gives 9 because 512
    // fits and 1024 does not, and 300 gives 8. In {16, 16, 1024} the third side decides, giving
    // 10. All sides 0 give 0, although 0 has no logarithm.
    const struct {
        uint32_t a, b, c, level;
    } cases[] = {
        {1024, 512, 0, 10}, {1, 1, 1, 0}, {0, 0, 0, 0}, {1023, 1, 1, 9}, {300, 200, 0, 8}, {16, 16, 1024, 10},
        {0xFFFFFFFF, 0, 0, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(computeMaxMipLevel(c.a, c.b, c.c), c.level) << c.a << " " << c.b << " " << c.c;
}

TEST_F(ResourceClassTest, DimensionsCheckTheMipCountAndKeepTheEffectiveCount)
{
    const PTextureFormatBase* rgba8 = format("RGBA8");
    PTexture2D texture;
    EXPECT_EQ(texture.setDimensions(256, 64, rgba8, 8), PE_OK);
    // The larger side, 256, allows a count of up to 8, its base-two logarithm. The two refused
    // calls leave the 8 stored by the first.
    EXPECT_EQ(texture.setDimensions(256, 64, rgba8, 9), PE_OUT_OF_RANGE);
    EXPECT_EQ(texture.setDimensions(256, 64, rgba8, 40), PE_OUT_OF_RANGE);
    EXPECT_EQ(texture.m_mipmapCount, 8u);
    EXPECT_EQ(texture.m_format, rgba8);
    // The full chain follows the size; without the flag the requested count is the effective one.
    EXPECT_EQ(texture.setDimensions(300, 200, rgba8, 0), PE_OK);
    // Worked out from the larger side: 300 lies between 256 and 512, which gives 8 although the
    // requested count is 0.
    EXPECT_EQ(texture.m_maxMipLevel, 8u);
    EXPECT_EQ(texture.setDimensions(1, 1, rgba8, 0), PE_OK);
    EXPECT_EQ(texture.m_maxMipLevel, 0u);
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    EXPECT_EQ(texture.setDimensions(64, 64, rgba8, 3), PE_OK);
    EXPECT_EQ(texture.m_maxMipLevel, 3u);
    // The same dimensions again change nothing, not even a stale effective count.
    texture.m_maxMipLevel = 77;
    // The 77 acts as a marker: it survives because equal dimensions return early. An explicit
    // updateMipCount then works the value out again from the stored fields.
    EXPECT_EQ(texture.setDimensions(64, 64, rgba8, 3), PE_OK);
    EXPECT_EQ(texture.m_maxMipLevel, 77u);
    texture.updateMipCount();
    EXPECT_EQ(texture.m_maxMipLevel, 3u);

    // The depth takes no part in the check, but in the full chain.
    PTexture3D volume;
    // The check looks at width and height, so 16 allows a count of 4 and 5 is refused, although a
    // depth of 1024 would allow more. The effective count does use the depth and becomes 10.
    EXPECT_EQ(volume.setDimensions(16, 16, 1024, rgba8, 5), PE_OUT_OF_RANGE);
    EXPECT_EQ(volume.setDimensions(16, 16, 1024, rgba8, 4), PE_OK);
    EXPECT_EQ(volume.m_maxMipLevel, 10u);
    EXPECT_EQ(volume.m_depth, 1024u);

    PTextureCubeMap cube;
    // A cube has one side length: 32 gives a limit of 5.
    EXPECT_EQ(cube.setDimensions(32, rgba8, 6), PE_OUT_OF_RANGE);
    EXPECT_EQ(cube.setDimensions(32, rgba8, 5), PE_OK);
    EXPECT_EQ(cube.m_maxMipLevel, 5u);
}

TEST_F(ResourceClassTest, RenderTargetsAttachAndDetachBothWays)
{
    PTexture2D texture;
    {
        PRenderTarget first(texture);
        EXPECT_EQ(first.getTexture(), &texture);
        EXPECT_EQ(first.getKind(), PTextureKind::Texture2D);
        EXPECT_EQ(first.m_msaaType, 0);
        EXPECT_EQ(first.m_renderTargetFlags, 1);
        EXPECT_EQ(texture.getRenderTarget(), &first);
        // Attaching adds the bit 0x100 to the 0x2 that a new texture starts with; the bit goes
        // again when the link is cleared.
        EXPECT_EQ(texture.m_textureFlags, 0x102);
        {
            // A second target of the kind takes the link; the first keeps its texture.
            PRenderTarget second(texture);
            EXPECT_EQ(texture.getRenderTarget(), &second);
            EXPECT_EQ(first.getTexture(), &texture);
            // The first target still knows the texture, but the texture now points to the second.
            // Detaching the first must therefore leave the texture's link and flag as they are.
            EXPECT_EQ(first.detachFromTexture(), PE_OK);
            EXPECT_EQ(texture.getRenderTarget(), &second);
            EXPECT_EQ(texture.m_textureFlags, 0x102);
        }
        // The end of the second target clears the link; it does not fall back to the first, which
        // has been detached.
        EXPECT_EQ(texture.getRenderTarget(), nullptr);
        EXPECT_EQ(texture.m_textureFlags, 0x2);
    }

    // A texture destroyed first clears the link both ways.
    auto* doomed = new PTexture2D;
    PRenderTarget orphan(*doomed);
    delete doomed;
    EXPECT_EQ(orphan.getTexture(), nullptr);
    // Detaching a target that has no texture left counts as success.
    EXPECT_EQ(orphan.detachFromTexture(), PE_OK);

    // A texture linked to a target that draws into another texture refuses a new one, null too.
    // The texture goes first, so that its link never outlives the target.
    PTexture2D drawn;
    PTextureCubeMap cube;
    PRenderTarget drawingDrawn(drawn);
    PRenderTarget drawingCube(cube);
    EXPECT_EQ(drawingCube.getKind(), PTextureKind::TextureCubeMap);
    EXPECT_EQ(cube.getRenderTarget(), &drawingCube);
    PTexture2D plain;
    // Accepted because plain has no link yet, even though this target draws into the cube map.
    // From here on plain is tied to a target that is not its own, which is the state the next two
    // calls need.
    EXPECT_EQ(plain.setRenderTarget(&drawingCube), PE_OK);
    EXPECT_EQ(plain.setRenderTarget(&drawingDrawn), PE_INVALID_ARGUMENT);
    EXPECT_EQ(plain.setRenderTarget(nullptr), PE_INVALID_ARGUMENT);
    EXPECT_EQ(plain.getRenderTarget(), &drawingCube);
    // Its own target of the kind can always be replaced or cleared.
    EXPECT_EQ(drawn.setRenderTarget(nullptr), PE_OK);
    EXPECT_EQ(drawn.setRenderTarget(&drawingDrawn), PE_OK);
}

TEST_F(ResourceClassTest, DestroyingAMappedTextureReportsAndStillDetaches)
{
    // Has to exist before the delete below, whose report it catches.
    CapturingSink sink;
    auto* texture = new PTexture3D;
    PRenderTarget target(*texture);
    texture->m_mapped = 1;
    delete texture;
    // Ends the test when no line was caught, since the next checks read the first one.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "A PTextureCommonBase object is being destroyed whilst still mapped");
    EXPECT_EQ(target.getTexture(), nullptr);
}

TEST_F(ResourceClassTest, AnIndirectArgsBufferGoesOnlyOnceTheRenderThreadIsDoneWithIt)
{
    // Shared by both threads: the worker deletes the buffer and signals, while the test releases
    // the uses and watches the event.
    struct Destroyer {
        PIndirectArgsBuffer* m_buffer = new PIndirectArgsBuffer;
        PEvent m_done;
    } destroyer;
    // The uses must be added before the thread starts; with none pending, the delete could finish
    // at once and the later releases would touch a destroyed buffer.
    destroyer.m_buffer->addPendingUses(2);
    EXPECT_EQ(destroyer.m_buffer->getPendingUseCount(), 2);
    ASSERT_EQ(destroyer.m_done.create(0), PE_OK);
    PThread::StartInfo info([](void* argument) -> uint32_t {
        auto& self = *static_cast<Destroyer*>(argument);
        // Blocks until the pending uses are down to 0. The signal comes after it, so a signalled
        // event proves that the buffer is gone.
        delete self.m_buffer;
        self.m_done.signal();
        return 0;
    });
    // Points to a local variable, so the thread has to be joined before this test returns.
    info.m_argument = &destroyer;
    PThread thread;
    ASSERT_EQ(thread.start(info), PE_OK);
    // Takes the count from 2 to 1, which must not let the delete through.
    destroyer.m_buffer->releasePendingUse();
    // One command is still to run: the buffer cannot be gone yet.
    EXPECT_EQ(destroyer.m_done.waitTimeout(0), PE_INVALID_ARGUMENT);
    // After this release the worker may free the buffer at any moment, so nothing below uses it
    // again.
    destroyer.m_buffer->releasePendingUse();
    // Joining first guarantees that the worker has signalled before the event is read, so the last
    // check does not depend on timing.
    ASSERT_EQ(thread.join(nullptr), PE_OK);
    EXPECT_EQ(destroyer.m_done.waitTimeout(0), PE_OK);
}

TEST_F(ResourceClassTest, ASquareDepthTargetIsMadeInTheCluster)
{
    PCluster cluster;
    PRenderTarget* target = createSquareDepthRenderTarget(cluster, 1024);
    ASSERT_NE(target, nullptr);
    // The target gives its texture as the common base; a square depth target is a 2D texture, so
    // the cast reaches its width and height.
    auto* texture = static_cast<PTexture2DBase*>(target->getTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_width, 1024u);
    EXPECT_EQ(texture->m_height, 1024u);
    EXPECT_STREQ(texture->getFormatName(), "DEPTH24");
    EXPECT_EQ(texture->m_memoryType, 0);
    EXPECT_EQ(texture->m_mipmapCount, 0u);
    // A side of 1024 would give 10 with the full chain, but the flags checked next lack that bit,
    // so the requested count of 0 stands.
    EXPECT_EQ(texture->m_maxMipLevel, 0u);
    EXPECT_EQ(texture->m_textureFlags, 0x100);
    EXPECT_EQ(texture->getRenderTarget(), target);

    // Bindings name the target with the surface drawn into; the other words stay 0.
    const PRenderTargetBinding bySurface(target, 5);
    // With three arguments the middle one becomes m_second and the last one the surface, so the 5
    // ends up in the same field as in the shorter form.
    const PRenderTargetBinding withSecond(target, 7, 5);
    const PRenderTargetBinding none;
    EXPECT_EQ(bySurface.m_target, target);
    EXPECT_EQ((std::vector<uint32_t>{bySurface.m_second, bySurface.m_surface, bySurface.m_fourth}),
              (std::vector<uint32_t>{0, 5, 0}));
    EXPECT_EQ((std::vector<uint32_t>{withSecond.m_second, withSecond.m_surface, withSecond.m_fourth}),
              (std::vector<uint32_t>{7, 5, 0}));
    // A default binding names no target and has 0 in its other words.
    EXPECT_EQ(none.m_target, nullptr);
    EXPECT_EQ(none.m_second + none.m_surface + none.m_fourth, 0u);
}

} // namespace
} // namespace Plinth::Testing
