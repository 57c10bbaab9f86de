#pragma once
// CameraScrenCapture: turns what the camera on its object sees into a texture, and a texture into a
// picture.
//
// CaptureTextureAsyncV1 (the one the game uses) points the camera at an off-screen target of 65 % of
// the screen for two frames, reads it back at the end of the second and gives the camera its earlier
// target back, and completes there with the texture. The texture is compressed (DXT5 with mipmaps) on
// background threads from then on: it reports the compressed format at once, and its first read (in
// the game, its upload when first drawn, a frame later) waits for the encoder only if it has not
// finished. The optional hack camera is on exactly while the camera draws off-screen.
// Overlapping V1 captures on one component are not supported (the second would restore the first
// one's target).
//
// CaptureTextureOnceAsync is V1 for a camera that stays off outside its captures: it switches the
// camera on only at the end of the first frame, so that the camera draws just the frame whose image is
// read, and off again when the capture completes.
//
// CaptureTextureAsync reads, right after the camera has drawn its next frame, a screen-sized RGB
// image from the camera's target. A newer request replaces an unserved one, which then never
// completes.
//
// Failures (no camera on the object, a read outside the target) fail the operation with an
// exception; steps after the failing one are not carried out.

#include <memory>
#include <optional>

#include "engine/async/Completion.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"

namespace Stagecraft::Common {

class CameraScrenCapture : public engine::Component {
    ENGINE_FIELDS((Optional, engine::Ref<engine::Camera>, _hackCamera))

public:
    engine::Task<std::shared_ptr<engine::Texture2D>> CaptureTextureAsyncV1();
    engine::Task<std::shared_ptr<engine::Texture2D>> CaptureTextureOnceAsync();
    engine::Task<std::shared_ptr<engine::Texture2D>> CaptureTextureAsync();

    // A picture of the whole texture: pivot at the centre, 100 texture pixels per world unit.
    static std::shared_ptr<engine::Picture> TextureToSprite(std::shared_ptr<engine::Texture2D> texture2D);

    // The camera on this component's object, looked up on each call; null when there is none.
    engine::Camera* Camera() const;

protected:
    void OnCreate() override;
    void OnPostRender() override;

private:
    engine::Camera& RequireCamera() const;

    std::optional<engine::Completion<std::shared_ptr<engine::Texture2D>>> _textureCaptureSource;
};

}  // namespace Stagecraft::Common
