#include <gtest/gtest.h>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/rendering/PConstantBuffer.h"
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
        const char* member;
    } classes[] = {
        {"PConstantBufferBase", &getClassDescriptorFor<PConstantBufferBase>(), &getClassDescriptorFor<PBase>(),
         "m_size"},
        {"PConstantBufferD3D11", &getClassDescriptorFor<PConstantBufferD3D11>(),
         &getClassDescriptorFor<PConstantBufferBase>(), nullptr},
        {"PConstantBuffer", &getClassDescriptorFor<PConstantBuffer>(), &getClassDescriptorFor<PConstantBufferD3D11>(),
         nullptr},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PEngineClassVocabulary::findTableDescriptor(c.name), nullptr);
        EXPECT_EQ(PType::findType(c.name), c.code);
        EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(c.name), c.code);
        EXPECT_EQ(c.code->getParent(), c.parent);
        if (c.member) {
            const PClassDataMember* member = c.code->findDataMember(c.member);
            ASSERT_NE(member, nullptr);
            EXPECT_NE(member->m_flags & PClassDataMember::ReadOnlyForScripts, 0u);
        }
    }
}

TEST_F(ResourceClassTest, BuffersStartEmpty)
{
    PConstantBuffer constantBuffer;
    constantBuffer.m_size = 0xDEADBEEF;
    new (&constantBuffer) PConstantBuffer();
    EXPECT_EQ(constantBuffer.m_size, 0u);
    EXPECT_EQ(constantBuffer.m_bufferIndex, 0u);
    EXPECT_EQ(constantBuffer.m_mapped, 0);
}

} // namespace
} // namespace Plinth::Testing
