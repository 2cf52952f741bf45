// Shapes built in code: indices stored at the narrowest width that holds them, vertices copied in
// any element data type, and both read back as the occluder builder and physics read them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/geometry/PShape.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::PGeometry;

namespace {

// Pins the width rule from both sides: the largest 16-bit value keeps the narrow form, and one
// value above it moves the whole list to 32 bits.
TEST(Shape, IndicesTakeSixteenBitsUnlessOneNeedsMore)
{
    PShape shape;
    const uint32_t narrow[] = {0, 1, 0xFFFF, 2, 1, 0};
    ASSERT_EQ(shape.setIndices(narrow, 6), PE_OK);
    EXPECT_EQ(shape.m_indexFormat, PShape::kUInt16Format);
    // The count is in bytes: six indices of 2 bytes each give 12.
    EXPECT_EQ(shape.m_indices.getCount(), 12u);
    ASSERT_NE(shape.getIndices16(), nullptr);
    EXPECT_EQ(shape.getIndices16()[2], 0xFFFFu);
    PArray<uint32_t> scratch;
    // The stored form is 16-bit, so a 32-bit view has to be built in the scratch array, and the
    // pointer returned is the scratch's own. Without a scratch array there is nowhere to widen,
    // hence the null below.
    const uint32_t* widened = shape.getIndices32(&scratch);
    ASSERT_EQ(widened, scratch.getElements());
    EXPECT_EQ(std::vector<uint32_t>(widened, widened + 6), std::vector<uint32_t>(narrow, narrow + 6));
    EXPECT_EQ(shape.getIndices32(nullptr), nullptr);

    const uint32_t wide[] = {0, 0x10000, 1};
    // Three indices of 4 bytes again make 12 bytes, so the byte count cannot tell the two forms
    // apart; only the format can.
    ASSERT_EQ(shape.setIndices(wide, 3), PE_OK);
    EXPECT_EQ(shape.m_indexFormat, PShape::kUInt32Format);
    EXPECT_EQ(shape.m_indexCount, 3u);
    EXPECT_EQ(shape.m_indices.getCount(), 12u);
    EXPECT_EQ(shape.getIndices16(), nullptr);
    // Stored 32-bit indices are read in place, so here a null scratch is fine.
    EXPECT_EQ(shape.getIndices32(nullptr)[1], 0x10000u);
}

TEST(Shape, BadIndexInputsLeaveTheShapeAsItWas)
{
    PShape shape;
    const uint32_t indices[] = {0, 1, 2, 3};
    ASSERT_EQ(shape.setIndices(indices, 3), PE_OK);
    // The address is kept so that the checks after the failures prove the storage itself survived,
    // not just equal contents.
    const uint8_t* bytes = shape.m_indices.getElements();
    EXPECT_EQ(shape.setIndices(indices, 4), PE_INVALID_ARGUMENT);
    EXPECT_EQ(shape.setIndices(nullptr, 3), PE_NULL_POINTER);
    {
        // Three wide indices need 12 bytes where 6 are held, so the call must allocate, and it
        // fails inside this scope. Had the format changed before the allocation, the old 2-byte
        // indices would then be read at the wrong width.
        Testing::FailingAllocations failing;
        const uint32_t wide[] = {0x20000, 0, 1};
        EXPECT_EQ(shape.setIndices(wide, 3), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(shape.m_indices.getElements(), bytes);
    EXPECT_EQ(shape.m_indexCount, 3u);
    EXPECT_EQ(shape.m_indexFormat, PShape::kUInt16Format);

    // A null pointer is refused only with a count above 0. With count 0 it clears the shape and
    // drops the storage.
    EXPECT_EQ(shape.setIndices(nullptr, 0), PE_OK);
    EXPECT_EQ(shape.m_indexCount, 0u);
    EXPECT_EQ(shape.m_indices.getElements(), nullptr);
}

TEST(Shape, VerticesAreCopiedAndReadAsFloatTriples)
{
    PShape shape;
    const float floats[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(shape.setVertices(floats, 2, PShape::kFloat3Format), PE_OK);
    PArray<float> scratch;
    // Float triples already have the wanted layout, so the result points into the shape and the
    // scratch array stays empty.
    const float* positions = shape.getVertexPositions(&scratch);
    EXPECT_EQ(positions, reinterpret_cast<const float*>(shape.m_vertexData.getElements()));
    EXPECT_EQ(scratch.getCount(), 0u);
    EXPECT_EQ(positions[5], 6.0f);

    // Three halves each: element i starts at byte 6 i. The same byte length keeps the storage.
    const uint16_t halves[] = {0x3C00, 0x4000, 0x4200, 0xBC00, 0, 0x3800};
    const uint8_t* storage = shape.m_vertexData.getElements();
    // The data shrinks from 2 * 12 = 24 bytes to 2 * 6 = 12, so the storage is replaced; the
    // repeated call then keeps it.
    ASSERT_EQ(shape.setVertices(halves, 2, 6), PE_OK);
    EXPECT_NE(shape.m_vertexData.getElements(), storage);
    storage = shape.m_vertexData.getElements();
    ASSERT_EQ(shape.setVertices(halves, 2, 6), PE_OK);
    EXPECT_EQ(shape.m_vertexData.getElements(), storage);
    EXPECT_EQ(shape.m_vertexCount, 2u);
    positions = shape.getVertexPositions(&scratch);
    ASSERT_EQ(positions, scratch.getElements());
    EXPECT_EQ(std::vector<float>(positions, positions + 6), (std::vector<float>{1, 2, 3, -1, 0, 0.5f}));
    EXPECT_EQ(shape.setVertices(nullptr, 1, 2), PE_NULL_POINTER);
}

TEST(Shape, BorrowedVertexBytesAreReplacedNeverWritten)
{
    float loaded[3] = {7, 8, 9};
    PShape shape;
    // The borrowed block has the same 12 bytes as the replacement. Reusing storage on equal length
    // alone would write through to the lender's floats.
    shape.m_vertexData.setBorrowedStorage(reinterpret_cast<uint8_t*>(loaded), 12);
    shape.m_vertexCount = 1;
    shape.m_vertexFormat = PShape::kFloat3Format;
    const float replacement[] = {1, 2, 3};
    ASSERT_EQ(shape.setVertices(replacement, 1, PShape::kFloat3Format), PE_OK);
    EXPECT_FALSE(shape.m_vertexData.isBorrowed());
    EXPECT_NE(shape.m_vertexData.getElements(), reinterpret_cast<uint8_t*>(loaded));
    EXPECT_EQ(loaded[0], 7.0f);
    EXPECT_EQ(shape.getVertexPositions(nullptr)[0], 1.0f);
}

} // namespace
