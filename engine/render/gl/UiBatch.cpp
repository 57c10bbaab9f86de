#include "engine/render/gl/UiBatch.h"

#include <cstddef>

#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlUtil.h"

namespace engine {
namespace {

// The mask rectangle becomes four clip planes, so the rasteriser cuts the triangles and no pixel
// pays for clipping; the fragment stage is a single fetch and multiply, which is what a software
// rasteriser (and a phone) shades fastest. Every primitive has one colour, taken flat, and the UI
// lies flat on the screen, so nothing is interpolated with perspective.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
uniform vec2 uScreen;
noperspective out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_ClipDistance[0] = aPosition.x - aClip.x;
    gl_ClipDistance[1] = aPosition.y - aClip.y;
    gl_ClipDistance[2] = aClip.z - aPosition.x;
    gl_ClipDistance[3] = aClip.w - aPosition.y;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
noperspective in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = vColor * texture(uTexture, vUv);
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

    void Release() {
        if (gl::IsCurrentGeneration(generation)) {
            glDeleteProgram(program);
            glDeleteVertexArrays(1, &vao);
            const GLuint buffers[2] = {vbo, ebo};
            glDeleteBuffers(2, buffers);
        }
        *this = Gpu{};
    }

    void Create() {
        generation = GlContext::CurrentGeneration();
        program = gl::BuildProgram("ui", kUiVertex, kUiFragment);
        screenLocation = glGetUniformLocation(program, "uScreen");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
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
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, clip)));
        glBindVertexArray(0);
    }
};

UiBatch::UiBatch() : _gpu(std::make_unique<Gpu>()) {}

UiBatch::~UiBatch() { _gpu->Release(); }

int UiBatch::Draw(const UiDrawList& list, const UiTextureUpdate& update, int width, int height) {
    gl::RequireContext("UiBatch::Draw");
    Gpu& gpu = *_gpu;
    if (!gl::IsCurrentGeneration(gpu.generation)) {
        gpu = Gpu{};  // objects of a context that is gone are forgotten, not deleted
        gpu.Create();
    }

    glActiveTexture(GL_TEXTURE0);
    if (update.texture && update.rowEnd > update.rowBegin) {
        // GpuTexture makes the GL texture from the whole CPU copy when it has none yet; otherwise
        // only the rows that changed go up.
        glBindTexture(GL_TEXTURE_2D, gl::TextureName(*update.texture));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const std::size_t rowBytes = static_cast<std::size_t>(update.texture->Width()) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, update.rowBegin, update.texture->Width(), update.rowEnd - update.rowBegin,
                        GL_RGBA, GL_UNSIGNED_BYTE, update.texture->RawData().data() + rowBytes * update.rowBegin);
    }

    const auto vertices = list.Vertices();
    const auto indices = list.Indices();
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

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    for (int plane = 0; plane < 4; ++plane) glEnable(GL_CLIP_DISTANCE0 + plane);

    int draws = 0;
    for (const UiDrawCommand& command : list.Commands()) {
        if (command.indexCount == 0 || !command.texture) continue;
        // The texture's GL half follows its CPU copy; the list hands the texture out const.
        glBindTexture(GL_TEXTURE_2D, gl::TextureName(const_cast<Texture2D&>(*command.texture)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(command.firstIndex) * sizeof(std::uint32_t)));
        ++draws;
    }

    for (int plane = 0; plane < 4; ++plane) glDisable(GL_CLIP_DISTANCE0 + plane);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    return draws;
}

}  // namespace engine
