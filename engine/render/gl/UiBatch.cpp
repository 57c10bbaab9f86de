#include "engine/render/gl/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/render/OpaqueWhiteTexels.h"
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

// For triangles that sample only opaque white texels: the same colour without the fetch.
constexpr const char* kUiPlainFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

// Whether the texel `uv` samples in `texture` is opaque white whatever the filter: the texel under it
// and its neighbours all are. Only a CPU copy that is what the GPU holds can tell.
bool SamplesOpaqueWhite(const Texture2D& texture, glm::vec2 uv) {
    if (texture.IsCompressed() || gl::IsCompressedOnGpu(texture)) return false;
    const float x = uv.x * static_cast<float>(texture.Width()) - 0.5f;
    const float y = uv.y * static_cast<float>(texture.Height()) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= texture.Width() || y0 + 1 >= texture.Height()) return false;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const Color32 texel = texture.GetPixel(x0 + dx, y0 + dy);
            if (texel.r != 255 || texel.g != 255 || texel.b != 255 || texel.a != 255) return false;
        }
    }
    return true;
}

// Whether the two triangles at `quad` (six indices) are one rectangle of one opaque plain colour,
// unclipped, over the whole width x height framebuffer: drawn, it would leave every pixel that
// colour exactly, as a clear does.
bool CoversWithOneColour(std::span<const UiVertex> vertices, const std::uint32_t* quad, const Texture2D& texture, int width,
                         int height) {
    const UiVertex& first = vertices[quad[0]];
    if ((first.color >> 24) != 255) return false;
    float xMin = first.position.x, xMax = xMin, yMin = first.position.y, yMax = yMin;
    for (int i = 0; i < 6; ++i) {
        const UiVertex& v = vertices[quad[i]];
        if (v.color != first.color || v.uv != first.uv) return false;
        if (v.clip.x > 0.0f || v.clip.y > 0.0f || v.clip.z < static_cast<float>(width) || v.clip.w < static_cast<float>(height)) {
            return false;
        }
        xMin = std::min(xMin, v.position.x), xMax = std::max(xMax, v.position.x);
        yMin = std::min(yMin, v.position.y), yMax = std::max(yMax, v.position.y);
    }
    if (xMin > 0.0f || yMin > 0.0f || xMax < static_cast<float>(width) || yMax < static_cast<float>(height)) return false;
    // Every corner on the rectangle's corners, and the two triangles filling it without overlap.
    double area = 0.0;
    for (int t = 0; t < 2; ++t) {
        glm::dvec2 p[3];
        for (int i = 0; i < 3; ++i) {
            const glm::vec2 position = vertices[quad[t * 3 + i]].position;
            if ((position.x != xMin && position.x != xMax) || (position.y != yMin && position.y != yMax)) return false;
            p[i] = glm::dvec2(position);
        }
        const double twice = std::abs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y));
        if (twice <= 0.0) return false;
        area += twice * 0.5;
    }
    const double rectangle = (static_cast<double>(xMax) - xMin) * (static_cast<double>(yMax) - yMin);
    if (std::abs(area - rectangle) > rectangle * 1e-9) return false;
    return SamplesOpaqueWhite(texture, first.uv);
}

bool Invisible(std::span<const UiVertex> vertices, const std::uint32_t* triangle) {
    for (int i = 0; i < 3; ++i) {
        if ((vertices[triangle[i]].color >> 24) != 0) return false;
    }
    return true;
}

// How a triangle is drawn: with its texture, or, when it samples only opaque white texels, with its
// colour alone, blended, or without blending when that colour is opaque too (source over
// destination with alpha 1 is the source).
// A textured triangle of an opaque colour sampling a texture whose every texel is opaque is drawn
// without blending too (a photo, the blurred still behind a screen).
enum class Shading : std::uint8_t { Textured, TexturedOpaque, Plain, PlainOpaque };

bool Opaque(const Shading shading) { return shading == Shading::PlainOpaque || shading == Shading::TexturedOpaque; }

Shading ShadingOf(std::span<const UiVertex> vertices, const std::uint32_t* triangle, const Texture2D& texture,
                  bool whiteCapable, bool opaqueTexture, OpaqueWhiteTexels& white) {
    const UiVertex& a = vertices[triangle[0]];
    const UiVertex& b = vertices[triangle[1]];
    const UiVertex& c = vertices[triangle[2]];
    const bool opaqueColour = (a.color >> 24) == 255 && (b.color >> 24) == 255 && (c.color >> 24) == 255;
    const Shading textured = opaqueColour && opaqueTexture ? Shading::TexturedOpaque : Shading::Textured;
    if (!whiteCapable) return textured;
    const glm::vec2 uvMin = glm::min(a.uv, glm::min(b.uv, c.uv));
    const glm::vec2 uvMax = glm::max(a.uv, glm::max(b.uv, c.uv));
    if (!white.AllWhite(texture, uvMin, uvMax)) return textured;
    // The colour is taken flat from the provoking (last) vertex.
    return (c.color >> 24) == 255 ? Shading::PlainOpaque : Shading::Plain;
}

}  // namespace

struct UiBatch::Gpu {
    std::uint64_t generation = 0;
    GLuint program = 0;
    GLint screenLocation = -1;
    GLuint plainProgram = 0;
    GLint plainScreenLocation = -1;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::size_t vboBytes = 0;
    std::size_t eboBytes = 0;
    // The triangles drawn this frame and their runs, kept between frames.
    struct Run {
        const Texture2D* texture = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        Shading shading = Shading::Textured;
    };
    std::vector<std::uint32_t> drawn;
    std::vector<Run> runs;
    OpaqueWhiteTexels white;

    void Release() {
        if (gl::IsCurrentGeneration(generation)) {
            glDeleteProgram(program);
            glDeleteProgram(plainProgram);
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
        plainProgram = gl::BuildProgram("ui plain", kUiVertex, kUiPlainFragment);
        plainScreenLocation = glGetUniformLocation(plainProgram, "uScreen");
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
        gpu.white.RowsChanged(*update.texture, update.rowBegin, update.rowEnd);
    }
    gpu.white.NextRound();

    const auto vertices = list.Vertices();
    const auto listIndices = list.Indices();
    if (listIndices.empty()) return 0;

    // What is drawn. A triangle of alpha 0 leaves every pixel as it was under the blend, so it is left
    // out (a tap-anywhere area is one over the whole screen). A plain opaque rectangle over the whole
    // framebuffer hides all drawn before it: the list is drawn from after the last such rectangle,
    // over a clear to its colour, which the rasteriser fills without shading a pixel.
    const auto commandsIn = list.Commands();
    std::size_t startCommand = 0;
    std::uint32_t startIndex = commandsIn.empty() ? 0 : commandsIn.front().firstIndex;
    std::optional<std::uint32_t> cover;
    for (std::size_t c = 0; c < commandsIn.size(); ++c) {
        const UiDrawCommand& command = commandsIn[c];
        if (!command.texture) continue;
        for (std::uint32_t i = command.firstIndex; i + 6 <= command.firstIndex + command.indexCount; i += 3) {
            if (CoversWithOneColour(vertices, listIndices.data() + i, *command.texture, width, height)) {
                cover = vertices[listIndices[i]].color;
                startCommand = c;
                startIndex = i + 6;
            }
        }
    }
    gpu.drawn.clear();
    gpu.runs.clear();
    for (std::size_t c = startCommand; c < commandsIn.size(); ++c) {
        const UiDrawCommand& command = commandsIn[c];
        if (command.indexCount == 0 || !command.texture) continue;
        // The GPU copy must be the CPU copy's pixels for the texels to tell what a fetch returns.
        const bool whiteCapable = !command.texture->IsCompressed() && !gl::IsCompressedOnGpu(*command.texture);
        const bool opaqueTexture = gl::IsOpaqueOnGpu(*command.texture);
        const std::uint32_t end = command.firstIndex + command.indexCount;
        for (std::uint32_t i = std::max(command.firstIndex, startIndex); i + 3 <= end; i += 3) {
            const std::uint32_t* triangle = listIndices.data() + i;
            if (Invisible(vertices, triangle)) continue;
            const Shading shading = ShadingOf(vertices, triangle, *command.texture, whiteCapable, opaqueTexture, gpu.white);
            // Plain triangles of different textures share a run: they fetch from none.
            const bool textured = shading == Shading::Textured || shading == Shading::TexturedOpaque;
            if (gpu.runs.empty() || gpu.runs.back().shading != shading ||
                (textured && gpu.runs.back().texture != command.texture)) {
                gpu.runs.push_back({command.texture, static_cast<std::uint32_t>(gpu.drawn.size()), 0, shading});
            }
            gpu.drawn.insert(gpu.drawn.end(), triangle, triangle + 3);
            gpu.runs.back().indexCount += 3;
        }
    }
    if (cover) {
        const std::uint32_t c = *cover;
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(static_cast<float>(c & 0xffu) / 255.0f, static_cast<float>((c >> 8) & 0xffu) / 255.0f,
                     static_cast<float>((c >> 16) & 0xffu) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const std::span<const std::uint32_t> indices = gpu.drawn;
    if (indices.empty()) return 0;

    glUseProgram(gpu.plainProgram);
    glUniform2f(gpu.plainScreenLocation, static_cast<float>(width), static_cast<float>(height));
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
    Shading bound = Shading::Textured;
    const Texture2D* boundTexture = nullptr;
    auto isPlain = [](Shading shading) { return shading == Shading::Plain || shading == Shading::PlainOpaque; };
    for (const Gpu::Run& run : gpu.runs) {
        const bool plain = isPlain(run.shading);
        if (plain != isPlain(bound)) glUseProgram(plain ? gpu.plainProgram : gpu.program);
        if (Opaque(run.shading) != Opaque(bound)) {
            if (Opaque(run.shading)) glDisable(GL_BLEND);
            else glEnable(GL_BLEND);
        }
        bound = run.shading;
        if (!plain && run.texture != boundTexture) {
            // The texture's GL half follows its CPU copy; the list hands the texture out const.
            glBindTexture(GL_TEXTURE_2D, gl::TextureName(const_cast<Texture2D&>(*run.texture)));
            boundTexture = run.texture;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.firstIndex) * sizeof(std::uint32_t)));
        ++draws;
    }

    for (int plane = 0; plane < 4; ++plane) glDisable(GL_CLIP_DISTANCE0 + plane);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    return draws;
}

}  // namespace engine
