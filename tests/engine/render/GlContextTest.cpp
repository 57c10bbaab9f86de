#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "engine/render/gl/GlContext.h"

using namespace engine;

TEST(GlContext, HeadlessContextClearsAndReadsBackAtTheRequestedSize) {
    auto context = GlContext::Create({.headless = true, .width = 64, .height = 48});
    ASSERT_EQ(GlContext::Current(), context.get());
    EXPECT_EQ(context->Width(), 64);
    EXPECT_EQ(context->Height(), 48);

    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_GE(major * 10 + minor, 33);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);

    // Many swaps in a row stay paced and keep working.
    for (int i = 0; i < 5; ++i) context->Swap();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlContext, SecondContextIsRefusedAndANewOneCanFollowTheFirst) {
    uint64_t generation = 0;
    {
        auto context = GlContext::Create({.headless = true, .width = 32, .height = 32});
        generation = GlContext::CurrentGeneration();
        EXPECT_THROW(GlContext::Create({.headless = true, .width = 32, .height = 32}), std::runtime_error);
    }
    EXPECT_EQ(GlContext::Current(), nullptr);
    auto again = GlContext::Create({.headless = true, .width = 16, .height = 16});
    EXPECT_GT(GlContext::CurrentGeneration(), generation);
    EXPECT_THROW(GlContext::Create({.headless = true, .width = 0, .height = 16}), std::runtime_error);
}
