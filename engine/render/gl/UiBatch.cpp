#include "engine/render/gl/UiBatch.h"

#include <cstddef>

#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlUtil.h"

namespace engine {
namespace {

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
layout(location = 4) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vKind;
flat out vec4 vClip;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = int(aKind + 0.5);
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Kinds: 0 textured, 1 glyph coverage, 2 solid. The clip rectangle is half-open in pixel centres.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vKind;
flat in vec4 vClip;
uniform sampler2D uTexture;
uniform sampler2D uGlyphs;
out vec4 outColor;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < vClip.x || p.y < vClip.y || p.x >= vClip.z || p.y >= vClip.w) discard;
    vec4 color = vColor;
    if (vKind == 0) {
        color *= texture(uTexture, vUv);
    } else if (vKind == 1) {
        color.a *= texture(uGlyphs, vUv).r;
    }
    if (color.a <= 0.0) discard;
    outColor = color;
}
)";

}  // namespace

struct UiBatch::Gpu {
    std::uint64_t generation = 0;
    GLuint program = 0;
    GLint screenLocation = -1;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::size_t vboBytes = 0;
    std::size_t eboBytes = 0;
    GLuint glyphTexture = 0;
    GLuint whiteTexture = 0;
    int glyphWidth = 0;
    int glyphHeight = 0;
    std::uint64_t glyphVersion = 0;

    void Release() {
        if (gl::IsCurrentGeneration(generation)) {
            glDeleteProgram(program);
            glDeleteVertexArrays(1, &vao);
            GLuint buffers[2] = {vbo, ebo};
            glDeleteBuffers(2, buffers);
            GLuint textures[2] = {glyphTexture, whiteTexture};
            glDeleteTextures(2, textures);
        }
        *this = Gpu{};
    }

    void Create() {
        generation = GlContext::CurrentGeneration();
        program = gl::BuildProgram("ui", kUiVertex, kUiFragment);
        screenLocation = glGetUniformLocation(program, "uScreen");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
        glUniform1i(glGetUniformLocation(program, "uGlyphs"), 1);
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        const GLsizei stride = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, kind)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, clip)));
        glBindVertexArray(0);

        // Bound for commands that hold no textured vertex, so the sampler always has a texture.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenTextures(1, &glyphTexture);
        glBindTexture(GL_TEXTURE_2D, glyphTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void UploadGlyphs(const UiAlphaAtlasView& glyphs) {
        if (!glyphs.pixels || glyphs.version == glyphVersion) return;
        glBindTexture(GL_TEXTURE_2D, glyphTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (glyphs.width != glyphWidth || glyphs.height != glyphHeight) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.width, glyphs.height, 0, GL_RED, GL_UNSIGNED_BYTE, glyphs.pixels);
            glyphWidth = glyphs.width;
            glyphHeight = glyphs.height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphs.width, glyphs.height, GL_RED, GL_UNSIGNED_BYTE, glyphs.pixels);
        }
        glyphVersion = glyphs.version;
    }
};

UiBatch::UiBatch() : _gpu(std::make_unique<Gpu>()) {}

UiBatch::~UiBatch() { _gpu->Release(); }

int UiBatch::Draw(const UiDrawList& list, const UiAlphaAtlasView& glyphs, int width, int height) {
    gl::RequireContext("UiBatch::Draw");
    Gpu& gpu = *_gpu;
    if (!gl::IsCurrentGeneration(gpu.generation)) {
        gpu = Gpu{};  // objects of a context that is gone are forgotten, not deleted
        gpu.Create();
    }
    const auto vertices = list.Vertices();
    const auto indices = list.Indices();
    const auto commands = list.Commands();
    if (indices.empty()) return 0;

    glUseProgram(gpu.program);
    glUniform2f(gpu.screenLocation, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    const std::size_t vertexBytes = vertices.size_bytes();
    if (vertexBytes > gpu.vboBytes) {
        gpu.vboBytes = vertexBytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
    const std::size_t indexBytes = indices.size_bytes();
    if (indexBytes > gpu.eboBytes) {
        gpu.eboBytes = indexBytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.eboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());

    glActiveTexture(GL_TEXTURE1);
    gpu.UploadGlyphs(glyphs);
    glBindTexture(GL_TEXTURE_2D, gpu.glyphTexture);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    int draws = 0;
    for (const UiDrawCommand& command : commands) {
        if (command.indexCount == 0) continue;
        // Texture2D keeps its own GL name current; the cast drops the const the list hands out.
        auto* texture = const_cast<Texture2D*>(command.texture);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->GpuTexture() : gpu.whiteTexture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(command.firstIndex) * sizeof(std::uint32_t)));
        ++draws;
    }

    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    return draws;
}

}  // namespace engine
