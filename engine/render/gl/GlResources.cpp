// GPU halves of the shared render assets: textures, render targets, meshes and colour tables.

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCompression.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlUtil.h"

namespace engine {

// ---- Texture2D ----------------------------------------------------------------------------------

void Texture2D::ReleaseGpu() {
    if (_gpuTexture && gl::IsCurrentGeneration(_gpuGeneration)) {
        GLuint name = _gpuTexture;
        glDeleteTextures(1, &name);
    }
    _gpuTexture = 0;
    _gpuGeneration = 0;
    _gpuDirty = true;
}

void Texture2D::Apply(bool updateMipmaps) {
    // The upload itself waits for the first draw that needs the texture: a capture that compresses
    // right after applying then uploads only the compressed blocks.
    _gpuDirty = true;
    _gpuMipsWanted = _gpuMipsWanted || updateMipmaps;
}

void Texture2D::Upload(bool updateMipmaps) {
    if (!GlContext::Current()) return;  // uploaded on first use
    bool fresh = false;
    if (!_gpuTexture || !gl::IsCurrentGeneration(_gpuGeneration)) {
        GLuint name = 0;
        glGenTextures(1, &name);
        _gpuTexture = name;
        _gpuGeneration = GlContext::CurrentGeneration();
        _samplerDirty = true;
        fresh = true;
    }
    Materialize();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, _gpuTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    int levelsOnGpu = 1;
    if (IsCompressed()) {
        const bool dxt5 = _format == TextureFormat::DXT5;
        int w = _width, h = _height;
        levelsOnGpu = StoredLevelCount();
        if (gl::HasS3tc()) {
            const GLenum internal = dxt5 ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
            for (int level = 0; level < levelsOnGpu; ++level) {
                const auto& data = _levels[static_cast<std::size_t>(level)];
                glCompressedTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, static_cast<GLsizei>(data.size()), data.data());
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
            }
            _gpuCompressed = true;
        } else {
            // No S3TC in this driver: show the decoded blocks, so the picture looks the same.
            for (int level = 0; level < levelsOnGpu; ++level) {
                const auto rgba = DecodeDxt(_levels[static_cast<std::size_t>(level)].data(), w, h,
                                            dxt5 ? DxtFormat::DXT5 : DxtFormat::DXT1);
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
            }
            _gpuCompressed = false;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelsOnGpu - 1);
    } else {
        const bool rgb = _format == TextureFormat::RGB24;
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, _width, _height, 0, rgb ? GL_RGB : GL_RGBA,
                     GL_UNSIGNED_BYTE, _levels[0].data());
        if (_mipmaps) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, MipmapCount() - 1);
            if (updateMipmaps || fresh) glGenerateMipmap(GL_TEXTURE_2D);
            levelsOnGpu = MipmapCount();
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        _gpuCompressed = false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    {
        // Sampler state follows the levels just uploaded.
        const bool mips = levelsOnGpu > 1;
        GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
        switch (_filter) {
            case FilterMode::Point:
                minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
                magFilter = GL_NEAREST;
                break;
            case FilterMode::Bilinear:
                minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
                break;
            case FilterMode::Trilinear:
                minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
                break;
        }
        const GLint wrap = _wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        _samplerDirty = false;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    _gpuDirty = false;
}

std::uint32_t Texture2D::GpuTexture() {
    gl::RequireContext("Texture2D::GpuTexture");
    if (_gpuDirty || !_gpuTexture || !gl::IsCurrentGeneration(_gpuGeneration) || _samplerDirty) {
        Upload(_gpuMipsWanted);
        _gpuMipsWanted = false;
    }
    return _gpuTexture;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    RequireEditable("ReadPixels");
    gl::RequireContext("Texture2D::ReadPixels");
    const auto active = RenderTarget::Active();
    const int sourceWidth = active ? active->Width() : GlContext::Current()->Width();
    const int sourceHeight = active ? active->Height() : GlContext::Current()->Height();
    const int x = static_cast<int>(source.x), y = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    const std::string what = "Texture2D \"" + Name() + "\": reading (" + std::to_string(x) + ", " + std::to_string(y) +
                             ", " + std::to_string(w) + "x" + std::to_string(h) + ") ";
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sourceWidth || y + h > sourceHeight) {
        throw std::out_of_range(what + "outside the " + (active ? "render target" : "screen") + " of " +
                                std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight));
    }
    if (destX < 0 || destY < 0 || destX + w > _width || destY + h > _height) {
        throw std::out_of_range(what + "into " + std::to_string(destX) + ", " + std::to_string(destY) +
                                " overflows the texture of " + std::to_string(_width) + "x" + std::to_string(_height));
    }
    // A read that covers the whole texture replaces every pixel; a smaller one keeps the rest.
    if (destX == 0 && destY == 0 && w == _width && h == _height) _pendingClear = false;
    else Materialize();
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, active ? active->GpuFramebuffer() : 0);
    glReadBuffer(active ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    const int bpp = BytesPerPixel();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, _width);
    std::uint8_t* dest = _levels[0].data() + (static_cast<std::size_t>(destY) * _width + destX) * bpp;
    glReadPixels(x, y, w, h, bpp == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, dest);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
}

// ---- RenderTarget -------------------------------------------------------------------------------

void RenderTarget::CreateGpu() {
    ReleaseGpu();
    gl::RequireContext("RenderTarget");
    _gpuGeneration = GlContext::CurrentGeneration();
    GLint previousTexture = 0, previousFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _colorTexture = texture;

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    _framebuffer = framebuffer;

    if (_depthBits > 0) {
        const GLenum format = _depthBits == 16 ? GL_DEPTH_COMPONENT16
                            : _depthBits == 24 ? GL_DEPTH_COMPONENT24
                                               : GL_DEPTH_COMPONENT32F;
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, format, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        _depthBuffer = depth;
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        if (bits > 0) _depthBits = bits;
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ReleaseGpu();
        throw std::runtime_error("RenderTarget \"" + Name() + "\" of " + std::to_string(_width) + "x" +
                                 std::to_string(_height) + " is incomplete (status " + std::to_string(status) + ")");
    }
}

void RenderTarget::ReleaseGpu() {
    if (gl::IsCurrentGeneration(_gpuGeneration)) {
        GLuint fb = _framebuffer, tex = _colorTexture, depth = _depthBuffer;
        if (fb) glDeleteFramebuffers(1, &fb);
        if (tex) glDeleteTextures(1, &tex);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    _framebuffer = _colorTexture = _depthBuffer = 0;
    _gpuGeneration = 0;
}

std::uint32_t RenderTarget::GpuFramebuffer() {
    if (!_framebuffer || !gl::IsCurrentGeneration(_gpuGeneration)) CreateGpu();
    return _framebuffer;
}

std::uint32_t RenderTarget::GpuColorTexture() {
    if (!_framebuffer || !gl::IsCurrentGeneration(_gpuGeneration)) CreateGpu();
    return _colorTexture;
}

// ---- Mesh ---------------------------------------------------------------------------------------

void Mesh::ReleaseGpu() {
    if (gl::IsCurrentGeneration(_gpu.generation)) {
        GLuint vao = _gpu.vertexArray, vbo = _gpu.vertexBuffer, ibo = _gpu.indexBuffer;
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
    }
    _gpu = {};
}

// ---- ColorLut -----------------------------------------------------------------------------------

ColorLut::~ColorLut() {
    if (_gpuTexture && gl::IsCurrentGeneration(_gpuGeneration)) {
        GLuint name = _gpuTexture;
        glDeleteTextures(1, &name);
    }
}

std::uint32_t ColorLut::GpuTexture() {
    if (_gpuTexture && gl::IsCurrentGeneration(_gpuGeneration)) return _gpuTexture;
    gl::RequireContext("ColorLut::GpuTexture");
    std::vector<std::uint8_t> bytes(_entries.size() * 4);
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            bytes[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(_entries[i][c], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        bytes[i * 4 + 3] = 255;
    }
    GLuint name = 0;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &previous);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_3D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, _size, _size, _size, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(previous));
    _gpuTexture = name;
    _gpuGeneration = GlContext::CurrentGeneration();
    return _gpuTexture;
}

}  // namespace engine
