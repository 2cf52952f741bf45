#include <gtest/gtest.h>

#include "ApplicationTestSupport.h"

namespace Plinth::Testing {
namespace {

using PFramework::PApplicationViewport;

struct Rectangle {
    int32_t x, y;
    uint32_t width, height;

    bool operator==(const Rectangle&) const = default;
};

Rectangle rectangleOf(const PApplicationViewport& viewport)
{
    return {viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight()};
}

// The renderer reports an unsigned position and the viewport a signed one; the casts let both be
// compared as the same type.
Rectangle rendererViewport(const PRendering::PRenderer& renderer)
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
    renderer.getViewport(x, y, width, height);
    return {int32_t(x), int32_t(y), width, height};
}

TEST(PApplicationViewport, WithoutAnApplicationItHasTheDefaultSizeAndDoesNotRender)
{
    PApplicationViewport viewport(nullptr);
    EXPECT_EQ(rectangleOf(viewport), (Rectangle{0, 0, 640, 480}));
    // The aspect starts at 1 and is not worked out from 640 / 480.
    EXPECT_EQ(viewport.getAspect(), 1.0f);
    EXPECT_EQ(viewport.render(), PE_NOT_INITIALISED);
}

TEST_F(ApplicationTest, AViewportKeepsItsRectangleAndRendersItFromTheWindowBottom)
{
    ASSERT_EQ(initialize(), PE_OK);
    LoggingViewport viewport(&m_application, "viewport");
    EXPECT_EQ(rectangleOf(viewport), (Rectangle{0, 0, 1280, 720}));

    standIns().m_failures["viewport.resize"] = PE_OUT_OF_RANGE;
    // The rectangle is stored before the resize is announced, so it stays changed although the
    // call returns the failure. A negative position is kept as given.
    EXPECT_EQ(viewport.setRectangle(-5, 100, 300, 200), PE_OUT_OF_RANGE);
    EXPECT_EQ(rectangleOf(viewport), (Rectangle{-5, 100, 300, 200}));

    // The rendered y is the window height less the viewport's y and height: 720 - 100 - 200 = 420,
    // and 720 - 520 - 200 = 0 for one that touches the bottom.
    const struct {
        Rectangle m_rectangle;
        Rectangle m_rendered;
    } cases[] = {
        {{0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {{10, 100, 300, 200}, {10, 420, 300, 200}},
        {{0, 520, 640, 200}, {0, 0, 640, 200}},
    };
    for (const auto& test : cases) {
        // The result is not checked, since the planned resize failure has not been cleared and the
        // rectangle is stored either way.
        viewport.setRectangle(test.m_rectangle.x, test.m_rectangle.y, test.m_rectangle.width,
                              test.m_rectangle.height);
        ASSERT_EQ(viewport.render(), PE_OK);
        EXPECT_EQ(rendererViewport(m_application.getRenderer()), test.m_rendered);
    }
    ASSERT_EQ(m_application.terminate(), PE_OK);
}

TEST_F(ApplicationTest, AddingViewportsNumbersThemAndRefusesNone)
{
    // A null viewport is refused without using up a number, so the first real one still gets index
    // 0.
    EXPECT_EQ(m_application.addViewport(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(m_application.getViewportCount(), 0u);
    for (uint32_t i = 0; i < 3; ++i) {
        auto* viewport = new PApplicationViewport(&m_application);
        ASSERT_EQ(m_application.addViewport(viewport), PE_OK);
        EXPECT_EQ(viewport->getIndex(), int32_t(i));
        EXPECT_EQ(m_application.getViewport(i), viewport);
    }
    EXPECT_EQ(m_application.addViewport(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(m_application.getViewportCount(), 3u);
}

TEST_F(ApplicationTest, AResizeScalesTheViewportsThatHaveASize)
{
    ASSERT_EQ(initialize(), PE_OK);
    // This frame carries out the resize left pending by initialise and so gives the device its
    // 1280 x 720, the size the scaling below starts from.
    ASSERT_EQ(m_application.callFrameFunction(), PE_OK);
    const Rectangle before[] = {{100, 50, 400, 300}, {3, 3, 333, 333}, {10, 10, 0, 100}, {10, 10, 100, 0}};
    for (const Rectangle& rectangle : before) {
        auto* viewport = new LoggingViewport(&m_application, "viewport");
        viewport->setRectangle(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
        ASSERT_EQ(m_application.addViewport(viewport), PE_OK);
    }

    // 1280 x 720 to 1000 x 700, truncating.
    PFramework::setApplicationSize(1000, 700);
    // Setting the rectangles above announced resizes too, so the record is emptied to count only
    // those of the coming frame.
    standIns().m_calls.clear();
    ASSERT_EQ(m_application.callFrameFunction(), PE_OK);
    // The first rectangle gives 100 * 1000 / 1280 = 78.1 and 50 * 700 / 720 = 48.6, cut to 78 and
    // 48. A viewport with no width or no height is left alone, position included.
    const Rectangle after[] = {{78, 48, 312, 291}, {2, 2, 260, 323}, {10, 10, 0, 100}, {10, 10, 100, 0}};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(rectangleOf(*m_application.getViewport(i)), after[i]) << i;
    // Every viewport hears of the resize, the rescaled ones once more from their new rectangle.
    EXPECT_EQ(standIns().callsAmong({"viewport.resize"}).size(), 6u);

    // The same size again leaves every rectangle as it is, but each hears of it.
    m_application.setResizePending();
    standIns().m_calls.clear();
    ASSERT_EQ(m_application.callFrameFunction(), PE_OK);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(rectangleOf(*m_application.getViewport(i)), after[i]) << i;
    EXPECT_EQ(standIns().callsAmong({"viewport.resize"}).size(), 4u);
    // Once the viewports have rendered, the renderer is back to covering the whole window.
    EXPECT_EQ(rendererViewport(m_application.getRenderer()), (Rectangle{0, 0, 1000, 700}));
    ASSERT_EQ(m_application.terminate(), PE_OK);
}

TEST_F(ApplicationTest, WithoutADeviceSizeToScaleFromViewportsKeepTheirRectangles)
{
    ASSERT_EQ(initialize(), PE_OK);
    auto* viewport = new LoggingViewport(&m_application, "viewport");
    viewport->setRectangle(100, 50, 400, 300);
    ASSERT_EQ(m_application.addViewport(viewport), PE_OK);
    // The stand-in device has no size until its first resize.
    PFramework::setApplicationSize(1000, 700);
    // This is the first frame, so there is no old size to form a ratio with, and the rectangle
    // must come through unscaled.
    ASSERT_EQ(m_application.callFrameFunction(), PE_OK);
    EXPECT_EQ(rectangleOf(*viewport), (Rectangle{100, 50, 400, 300}));
    ASSERT_EQ(m_application.terminate(), PE_OK);
}

} // namespace
} // namespace Plinth::Testing
