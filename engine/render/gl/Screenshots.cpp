#include "engine/render/gl/Renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/platform/Log.h"
#include "engine/render/PngImage.h"
#include "engine/render/gl/GlContext.h"

namespace engine {

// ---- ScreenImage and PNG ------------------------------------------------------------------------

Color32 ScreenImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("ScreenImage: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(width) + "x" + std::to_string(height));
    }
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgbaBottomUp) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::vector<std::uint8_t> flipped =
        FlipRows(std::span(rgbaBottomUp, stride * static_cast<std::size_t>(height)), width, height);
    const auto fail = [&](int reason) {
        throw std::runtime_error("Cannot write PNG \"" + file.string() + "\"" +
                                 (reason ? std::string(": ") + std::strerror(reason) : std::string()));
    };
    // The encoder hands its bytes to us, so that every write, the flush and the close are checked: a
    // full disk shows only there (the encoder's own file writer ignores them).
    struct Sink {
        std::FILE* file;
        int error = 0;
    } sink{std::fopen(file.c_str(), "wb")};
    if (!sink.file) fail(errno);
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto& out = *static_cast<Sink*>(context);
            if (out.error == 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), out.file) != static_cast<std::size_t>(size)) {
                out.error = errno ? errno : EIO;
            }
        },
        &sink, width, height, 4, flipped.data(), static_cast<int>(stride));
    if (sink.error == 0 && std::fflush(sink.file) != 0) sink.error = errno ? errno : EIO;
    if (std::fclose(sink.file) != 0 && sink.error == 0) sink.error = errno ? errno : EIO;
    if (sink.error != 0) fail(sink.error);
    if (!encoded) throw std::runtime_error("Cannot write PNG \"" + file.string() + "\": the image could not be encoded");
}

// ---- Screenshots --------------------------------------------------------------------------------

void Renderer::Screenshot(std::filesystem::path file) { _screenshots.push_back({std::move(file), 0}); }

void Renderer::RequestScreenshot(std::filesystem::path file, int atFrame) {
    _screenshots.push_back({std::move(file), std::max(1, atFrame)});
}

ScreenImage Renderer::ReadScreen() const {
    ScreenImage image;
    image.width = _context.Width();
    image.height = _context.Height();
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    return image;
}

void Renderer::WritePendingScreenshots(int frame) {
    if (_screenshots.empty()) return;
    std::vector<PendingShot> keep;
    std::optional<ScreenImage> image;
    for (auto& shot : _screenshots) {
        if (shot.frame != 0 && shot.frame > frame) {
            keep.push_back(shot);
            continue;
        }
        ScreenshotResult result{shot.file, frame, false, {}};
        if (shot.frame != 0 && shot.frame < frame) {
            result.error = "frame " + std::to_string(shot.frame) + " had already passed";
        } else {
            try {
                if (!image) image = ReadScreen();
                WritePng(shot.file, image->width, image->height, image->rgba.data());
                result.ok = true;
            } catch (const std::exception& e) {
                result.error = e.what();
            }
        }
        if (!result.ok) LogError("Screenshot \"" + shot.file.string() + "\" failed: " + result.error);
        _screenshotResults.push_back(std::move(result));
    }
    _screenshots = std::move(keep);
}

}  // namespace engine
