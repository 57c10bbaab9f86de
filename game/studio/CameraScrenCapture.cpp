#include "game/studio/CameraScrenCapture.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/async/Awaiters.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTarget.h"

namespace Stagecraft::Common {

using engine::RenderTarget;
using engine::Texture2D;

engine::Camera* CameraScrenCapture::Camera() const { return GetComponent<engine::Camera>(); }

engine::Camera& CameraScrenCapture::RequireCamera() const {
    engine::Camera* camera = Camera();
    if (!camera) {
        throw engine::MissingReference("CameraScrenCapture on \"" + GetSceneObject()->Name() +
                                       "\": there is no Camera on this object");
    }
    return *camera;
}

void CameraScrenCapture::OnCreate() {
    if (_hackCamera) _hackCamera->Enabled(false);
}

engine::Task<std::shared_ptr<Texture2D>> CameraScrenCapture::CaptureTextureAsyncV1() {
    if (_hackCamera) _hackCamera->Enabled(true);

    const std::shared_ptr<RenderTarget> previousTarget = RequireCamera().TargetTexture();
    // The products are single-precision on purpose: 720 x 0.65f is just under 468 and truncates to 467.
    const int width = static_cast<int>(static_cast<float>(engine::Screen::Width()) * 0.65f);
    const int height = static_cast<int>(static_cast<float>(engine::Screen::Height()) * 0.65f);
    auto offscreen = RenderTarget::Create(width, height, 20);
    offscreen->Name("Capture Target");
    RequireCamera().TargetTexture(offscreen);

    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();

    engine::Camera& camera = RequireCamera();
    const std::shared_ptr<RenderTarget> current = camera.TargetTexture();
    if (!current) {
        throw std::logic_error("CameraScrenCapture on \"" + GetSceneObject()->Name() +
                               "\": the camera's off-screen target was removed during the capture");
    }
    const int w = current->Width();
    const int h = current->Height();
    auto texture = Texture2D::Create(w, h, engine::TextureFormat::RGBA32, engine::Mipmaps::Full);
    texture->Name("Capture");

    const std::shared_ptr<RenderTarget> previousActive = RenderTarget::Active();
    RenderTarget::Active(current);
    texture->ReadPixels(engine::Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)}, 0, 0);

    camera.TargetTexture(previousTarget);
    RenderTarget::Active(previousActive);
    if (_hackCamera) _hackCamera->Enabled(false);

    // The blocks are encoded off the main thread; the texture is handed out now and the first read
    // of its data (its upload when it is first drawn, a frame later) takes them in.
    texture->Apply();
    texture->CompressInBackground(engine::CompressionQuality::High);
    co_return texture;
}

engine::Task<std::shared_ptr<Texture2D>> CameraScrenCapture::CaptureTextureOnceAsync() {
    // The capture reads the second frame's image; a render in the first would never be seen.
    engine::Task<std::shared_ptr<Texture2D>> capture = CaptureTextureAsyncV1();
    co_await engine::EndOfFrame();
    if (engine::Camera* camera = Camera()) camera->Enabled(true);
    std::shared_ptr<Texture2D> texture = co_await capture;
    if (engine::Camera* camera = Camera()) camera->Enabled(false);
    co_return texture;
}

engine::Task<std::shared_ptr<Texture2D>> CameraScrenCapture::CaptureTextureAsync() {
    _textureCaptureSource.emplace();
    engine::Completion<std::shared_ptr<Texture2D>> request = *_textureCaptureSource;
    co_return co_await request;
}

void CameraScrenCapture::OnPostRender() {
    if (!_textureCaptureSource) return;
    // Taken out first: whoever awaits it may ask for the next capture while it completes.
    engine::Completion<std::shared_ptr<Texture2D>> request = std::move(*_textureCaptureSource);
    _textureCaptureSource.reset();
    try {
        const int width = engine::Screen::Width();
        const int height = engine::Screen::Height();
        auto texture = Texture2D::Create(width, height, engine::TextureFormat::RGB24, engine::Mipmaps::None);
        texture->Name("Screen Capture");
        RenderTarget::Active(RequireCamera().TargetTexture());
        texture->ReadPixels(engine::Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
        texture->Apply();
        request.SetResult(std::move(texture));
    } catch (...) {
        request.SetException(std::current_exception());
    }
}

std::shared_ptr<engine::Picture> CameraScrenCapture::TextureToSprite(std::shared_ptr<Texture2D> texture2D) {
    if (!texture2D) throw engine::MissingReference("CameraScrenCapture::TextureToSprite: no texture given");
    const float w = static_cast<float>(texture2D->Width());
    const float h = static_cast<float>(texture2D->Height());
    return engine::Picture::Create(std::move(texture2D), engine::Rect{0.0f, 0.0f, w, h}, glm::vec2(0.5f, 0.5f), 100.0f);
}

}  // namespace Stagecraft::Common
