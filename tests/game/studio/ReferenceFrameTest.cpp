// The reference frame: sized to its picture's aspect ratio (the screen's without one) before it shows it.

#include <gtest/gtest.h>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "game/studio/ReferenceFrame.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

TEST(ReferenceFrame, FitsTheFrameWidthToThePictureAspectAndShowsThePicture) {
    struct Case {
        int screenWidth, screenHeight;
        int pictureWidth, pictureHeight;  // 0: no picture
        float height;
        float expectedWidth;
    };
    const Case cases[] = {
        {1080, 1920, 9, 16, 400, 225},
        {1080, 1920, 3, 4, 400, 300},   // a shot-region picture is 3:4 in every window
        {1920, 1080, 3, 4, 400, 300},
        {1920, 1080, 16, 9, 270, 480},
        {1920, 1080, 0, 0, 270, 480},   // no picture: the screen's aspect
        {1080, 1920, 3, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screenWidth << "x" << c.screenHeight << " picture " << c.pictureWidth << "x"
                                          << c.pictureHeight << " h " << c.height);
        engine::test::TestWorld world({.screenWidth = c.screenWidth, .screenHeight = c.screenHeight});
        engine::Compose ui(world.GetScene());
        engine::RectTransform* frame = ui.Rect(&ui.Canvas("Canvas")->Root(), "Frame", engine::Centered({300, c.height}));
        engine::Image* image = ui.Image(frame, "Picture", engine::Stretched(8.0f));
        engine::RectTransform* picture = &image->GetRectTransform();
        auto* reference = engine::Add<ReferenceFrame>(frame, {image, frame});
        // A picture cut from a larger texture: its rect decides, not the texture's size.
        std::shared_ptr<engine::Picture> shot;
        if (c.pictureWidth > 0) {
            shot = engine::Picture::Create(engine::Texture2D::Create(c.pictureWidth * 3, c.pictureHeight * 2),
                                           engine::Rect{2, 1, static_cast<float>(c.pictureWidth), static_cast<float>(c.pictureHeight)},
                                           {0.5f, 0.5f});
        }
        for (int call = 0; call < 2; ++call) {  // a second call keeps the height and gives the same width
            reference->SetupReferecne(shot);
            EXPECT_FLOAT_EQ(frame->Size().y, c.height);
            EXPECT_NEAR(frame->Size().x, c.expectedWidth, 1e-3f);
        }
        EXPECT_EQ(reference->ReferenceImage().Get(), image);
        EXPECT_EQ(image->Picture(), shot);
        // The stretched picture follows the frame.
        EXPECT_NEAR(picture->Size().x, c.expectedWidth - 16.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace Corvane::Covertake
