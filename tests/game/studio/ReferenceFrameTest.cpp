// The reference frame: sized to the screen's aspect ratio before it shows a picture.

#include <gtest/gtest.h>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "game/studio/ReferenceFrame.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

TEST(ReferenceFrame, FitsTheFrameWidthToTheScreenAspectAndShowsThePicture) {
    struct Case {
        int screenWidth, screenHeight;
        float height;
        float expectedWidth;
    };
    const Case cases[] = {
        {1080, 1920, 400, 225},
        {540, 960, 400, 225},
        {1920, 1080, 270, 480},
        {1080, 1920, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screenWidth << "x" << c.screenHeight << " h " << c.height);
        engine::test::TestWorld world({.screenWidth = c.screenWidth, .screenHeight = c.screenHeight});
        engine::Compose ui(world.GetScene());
        engine::RectTransform* frame = ui.Rect(&ui.Canvas("Canvas")->Root(), "Frame", engine::Centered({300, c.height}));
        engine::Image* image = ui.Image(frame, "Picture", engine::Stretched(8.0f));
        engine::RectTransform* picture = &image->GetRectTransform();
        auto* reference = engine::Add<ReferenceFrame>(frame, {image, frame});
        auto shot = engine::Picture::Create(engine::Texture2D::Create(9, 16), engine::Rect{0, 0, 9, 16}, {0.5f, 0.5f});
        for (int call = 0; call < 2; ++call) {  // a second call keeps the height and gives the same width
            reference->SetupReferecne(shot);
            EXPECT_FLOAT_EQ(frame->Size().y, c.height);
            EXPECT_FLOAT_EQ(frame->Size().x, c.expectedWidth);
        }
        EXPECT_EQ(reference->ReferenceImage().Get(), image);
        EXPECT_EQ(image->Picture(), shot);
        // The stretched picture follows the frame.
        EXPECT_NEAR(picture->Size().x, c.expectedWidth - 16.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace Corvane::Covertake
