#include "engine/render/gl/Renderer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <optional>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/math/Projection.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlUtil.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/UiBatch.h"

namespace engine {
namespace {

constexpr int kMaxLights = 4;

// Triangles a camera must still submit after its backdrop for handing the backdrop to the rasteriser
// early to pay. A software rasteriser bins on this thread and shades on its own threads only once the
// work is flushed: flushed after the backdrop, its threads clear and fill the screen while this
// thread transforms and bins the figures. Each flush costs a round of waking and joining those
// threads (about as much as binning a thousand or two small triangles), so a light scene keeps one.
// Only the frame's first camera does it, and only when it draws straight to the screen: an off-screen
// image (a target, or the scratch image of a camera with effects) is handed over whole when the next
// framebuffer is bound, and the rasteriser works on it while this thread sets up what comes next.
constexpr long kOverlapTriangles = 2000;

// One renderer's per-instance attributes, as the vertex shader reads them.
struct InstanceData {
    float model[16];
    float normal[9];
    float color[4];
};
static_assert(sizeof(InstanceData) == 29 * sizeof(float));

// The variants of the mesh program, built from one source with defines.
enum class Lighting { Unlit, Lit };
enum class Texturing { None, Textured };

// The arrangement of lights a lit program is built for: how many directional or spot lights, and
// which of them are spots (bit i for light i).
struct LightLayout {
    int count = 0;
    unsigned spots = 0;
    bool operator==(const LightLayout&) const = default;

    // The defines that build a program for this arrangement.
    std::string Defines() const {
        std::string text = "#define LIGHT_COUNT " + std::to_string(count) + "\nconst bool kSpotLight[" +
                           std::to_string(kMaxLights) + "] = bool[" + std::to_string(kMaxLights) + "](";
        for (int i = 0; i < kMaxLights; ++i) text += std::string(i ? ", " : "") + ((spots >> i) & 1u ? "true" : "false");
        return text + ");\n";
    }
};

struct MeshProgram {
    GLuint program = 0;
    GLint viewProjection = -1;
    GLint texture = -1;
    GLint cameraPosition = -1;
    GLint lightPosition = -1;
    GLint lightDirection = -1;
    GLint lightColor = -1;
    GLint ambientSky = -1;
    GLint ambientGround = -1;
    GLint power = -1;
    GLint strength = -1;

    GLint lightRange = -1;

    // `layout` matters to lit programs only.
    void Load(const std::string& name, Lighting lighting, Texturing texturing, LightLayout layout = {}) {
        std::string header = "#version 330 core\n";
        if (lighting == Lighting::Lit) header += "#define LIT 1\n" + layout.Defines();
        if (texturing == Texturing::Textured) header += "#define TEXTURED 1\n";
        const std::string vertex = header + gl::shaders::kMeshVertex;
        const std::string fragment = header + gl::shaders::kMeshFragment;
        program = gl::BuildProgram(name.c_str(), vertex.c_str(), fragment.c_str());
        lightRange = glGetUniformLocation(program, "uLightRange");
        viewProjection = glGetUniformLocation(program, "uViewProjection");
        texture = glGetUniformLocation(program, "uTexture");
        cameraPosition = glGetUniformLocation(program, "uCameraPosition");
        lightPosition = glGetUniformLocation(program, "uLightPosition");
        lightDirection = glGetUniformLocation(program, "uLightDirection");
        lightColor = glGetUniformLocation(program, "uLightColor");
        ambientSky = glGetUniformLocation(program, "uAmbientSky");
        ambientGround = glGetUniformLocation(program, "uAmbientGround");
        power = glGetUniformLocation(program, "uPower");
        strength = glGetUniformLocation(program, "uStrength");
    }
};

struct LightUniforms {
    int count = 0;
    LightLayout layout;
    glm::vec4 position[kMaxLights]{};
    glm::vec4 direction[kMaxLights]{};
    glm::vec4 color[kMaxLights]{};
    glm::vec4 range{0.0f};
    glm::vec3 ambientSky{0.0f};
    glm::vec3 ambientGround{0.0f};

    void Add(const Light::Setup& setup, glm::vec3 position, glm::vec3 forward) {
        const glm::vec3 rgb = glm::vec3(setup._color.r, setup._color.g, setup._color.b) * setup._intensity;
        if (setup._kind == LightKind::Ambient) {
            ambientSky += rgb;
            ambientGround += glm::vec3(setup._groundColor.r, setup._groundColor.g, setup._groundColor.b) * setup._intensity;
            return;
        }
        if (count >= kMaxLights) return;
        const bool spot = setup._kind == LightKind::Spot;
        const float outer = std::cos(glm::radians(std::max(setup._outerAngle, setup._innerAngle + 0.5f)));
        const float inner = std::cos(glm::radians(setup._innerAngle));
        this->position[count] = glm::vec4(position, spot ? 1.0f : 0.0f);
        direction[count] = glm::vec4(glm::normalize(forward), outer);
        color[count] = glm::vec4(rgb, inner);
        range[count] = spot ? std::max(0.0f, setup._range) : 0.0f;
        if (spot) layout.spots |= 1u << count;
        ++count;
        layout.count = count;
    }
};

// Binds a mesh program with the camera's view and, for a lit program, the frame's lights.
void BindMeshProgram(const MeshProgram& program, const glm::mat4& viewProjection, glm::vec3 cameraPosition,
                     const LightUniforms* lights) {
    glUseProgram(program.program);
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(program.texture, 0);
    if (!lights) return;
    glUniform3fv(program.cameraPosition, 1, glm::value_ptr(cameraPosition));
    glUniform4fv(program.lightPosition, kMaxLights, glm::value_ptr(lights->position[0]));
    glUniform4fv(program.lightDirection, kMaxLights, glm::value_ptr(lights->direction[0]));
    glUniform4fv(program.lightColor, kMaxLights, glm::value_ptr(lights->color[0]));
    glUniform3fv(program.ambientSky, 1, glm::value_ptr(lights->ambientSky));
    glUniform3fv(program.ambientGround, 1, glm::value_ptr(lights->ambientGround));
    glUniform4fv(program.lightRange, 1, glm::value_ptr(lights->range));
}

// Draw-order key of a batch: what must match for renderers to share one instanced draw.
struct BatchKey {
    DrawQueue queue;
    BlendMode blend;
    Mesh* mesh;
    ShaderKind shader;
    Texture2D* texture;
    float smoothness;
    bool mirrored;
    auto Tie() const { return std::tie(queue, blend, mesh, shader, texture, smoothness, mirrored); }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
    bool operator==(const BatchKey& o) const { return Tie() == o.Tie(); }
};

// A run of sorted items drawn with one instanced call.
struct Batch {
    std::size_t first;
    std::size_t count;
    float nearest;
};

struct FrameItem {
    MeshRenderer* renderer;
    BatchKey key;
    std::uint32_t layerMask;
    glm::vec3 position;
    glm::vec3 center;  // world bounding sphere
    float radius;
    InstanceData instance;
};

// The six planes of a view-projection matrix (inward normals in xyz, offset in w).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

bool SphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 center, float radius) {
    for (const auto& p : planes) {
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    }
    return true;
}

void CheckedUpload(Mesh& mesh, GLuint instanceBuffer) {
    gl::MeshBuffers& gpu = gl::BuffersOf(mesh);
    if (gpu.generation != 0 && gpu.uploadedVersion == mesh.Version()) return;
    if (!gpu.vertexArray) {
        GLuint vao = 0, buffers[2] = {};
        glGenVertexArrays(1, &vao);
        glGenBuffers(2, buffers);
        gpu.vertexArray = vao;
        gpu.vertexBuffer = buffers[0];
        gpu.indexBuffer = buffers[1];
        gpu.generation = GlContext::CurrentGeneration();
    }
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uvs();
    const auto& colors = mesh.Colors();
    const std::size_t count = positions.size();
    std::vector<float> interleaved(count * 12);
    for (std::size_t i = 0; i < count; ++i) {
        float* v = interleaved.data() + i * 12;
        const glm::vec3 n = i < normals.size() ? normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        const glm::vec4 c = i < colors.size() ? colors[i] : glm::vec4(1.0f);
        v[0] = positions[i].x, v[1] = positions[i].y, v[2] = positions[i].z;
        v[3] = n.x, v[4] = n.y, v[5] = n.z;
        v[6] = uv.x, v[7] = uv.y;
        v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
    }
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    const auto& indices = mesh.Indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Instance attributes come from the shared instance buffer; their offsets are set per draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (int location = 4; location <= 11; ++location) {
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribDivisor(static_cast<GLuint>(location), 1);
    }
    glBindVertexArray(0);
    gpu.uploadedVersion = mesh.Version();
}

void PointInstances(GLuint instanceBuffer, std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(InstanceData);
    const std::size_t base = firstInstance * sizeof(InstanceData);
    for (int column = 0; column < 4; ++column) {
        glVertexAttribPointer(static_cast<GLuint>(4 + column), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + column * 4 * sizeof(float)));
    }
    for (int column = 0; column < 3; ++column) {
        glVertexAttribPointer(static_cast<GLuint>(8 + column), 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + column * 3 * sizeof(float)));
    }
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
}

bool InScene(const Component& component, const Scene& scene) {
    const SceneObject* object = component.GetSceneObject();
    return object && &object->GetScene() == &scene;
}

}  // namespace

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
    // Bottom-up rows: start at the last row and walk back with a negative stride.
    const std::uint8_t* topRow = rgbaBottomUp + stride * static_cast<std::size_t>(height - 1);
    std::vector<std::uint8_t> flipped(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) std::memcpy(flipped.data() + stride * y, topRow - stride * y, stride);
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

// ---- GPU state ----------------------------------------------------------------------------------

struct Renderer::Gpu {
    MeshProgram unlit[2];  // [textured]
    // Lit programs ([textured]), one pair for each arrangement of lights met so far.
    struct LitPrograms {
        LightLayout layout;
        MeshProgram programs[2];
    };
    std::vector<LitPrograms> lit;
    GLuint post = 0;
    GLint postSource = -1, postLut = -1, postLutSize = -1, postPosterize = -1, postVignette = -1, postGrain = -1,
          postSeed = -1, postSize = -1;
    GLuint emptyVertexArray = 0;
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    std::uint64_t generation = 0;

    struct Scratch {
        std::shared_ptr<RenderTarget> target;
        int lastUsedFrame = 0;
        bool busy = false;
    };
    std::vector<Scratch> scratch;

    // Frame data, kept between frames so that a steady frame allocates nothing.
    std::vector<Camera*> cameras;
    std::vector<FrameItem> items;
    std::vector<std::size_t> order;
    std::vector<InstanceData> instances;
    std::vector<Batch> batches;
    std::vector<PostEffect*> effects;
    LightUniforms lights;
    LightUniforms defaultLights;  // the studio set, for scenes without live lights
    int frame = 0;

    Gpu() {
        generation = GlContext::CurrentGeneration();
        unlit[0].Load("unlit", Lighting::Unlit, Texturing::None);
        unlit[1].Load("unlit textured", Lighting::Unlit, Texturing::Textured);
        post = gl::BuildProgram("post effect", gl::shaders::kFullscreenVertex, gl::shaders::kPostFragment);
        postSource = glGetUniformLocation(post, "uSource");
        postLut = glGetUniformLocation(post, "uLut");
        postLutSize = glGetUniformLocation(post, "uLutSize");
        postPosterize = glGetUniformLocation(post, "uPosterize");
        postVignette = glGetUniformLocation(post, "uVignette");
        postGrain = glGetUniformLocation(post, "uGrain");
        postSeed = glGetUniformLocation(post, "uSeed");
        postSize = glGetUniformLocation(post, "uSize");
        glGenVertexArrays(1, &emptyVertexArray);
        glGenBuffers(1, &instanceBuffer);
        for (const auto& entry : StudioLightSet::Default().lights) {
            defaultLights.Add(entry.setup, entry.position, entry.target - entry.position);
        }
        // The studio arrangement is what nearly every scene lights with: built with the rest.
        LitFor(defaultLights.layout);
    }

    // The lit programs for `layout`, built the first time it is met.
    const LitPrograms& LitFor(const LightLayout& layout) {
        for (const LitPrograms& entry : lit) {
            if (entry.layout == layout) return entry;
        }
        LitPrograms entry;
        entry.layout = layout;
        const std::string lights = " (" + std::to_string(layout.count) + " lights)";
        entry.programs[0].Load("lit" + lights, Lighting::Lit, Texturing::None, layout);
        entry.programs[1].Load("lit textured" + lights, Lighting::Lit, Texturing::Textured, layout);
        lit.push_back(entry);
        return lit.back();
    }

    ~Gpu() {
        if (!gl::IsCurrentGeneration(generation)) return;
        for (const MeshProgram& program : unlit) glDeleteProgram(program.program);
        for (const LitPrograms& entry : lit) {
            for (const MeshProgram& program : entry.programs) glDeleteProgram(program.program);
        }
        glDeleteProgram(post);
        glDeleteVertexArrays(1, &emptyVertexArray);
        glDeleteBuffers(1, &instanceBuffer);
    }

    // The post-effect program with its inputs on their units; then one pass per DrawPostPass into
    // the bound framebuffer; EndPostPasses unbinds them again.
    void BeginPostPasses() const {
        glUseProgram(post);
        glBindVertexArray(emptyVertexArray);
        glUniform1i(postSource, 0);
        glUniform1i(postLut, 1);
    }
    void DrawPostPass(RenderTarget& source, ColorLut& lut) const {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_3D, gl::LutTextureName(lut));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl::ColorTextureName(source));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    void EndPostPasses() const {
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_3D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(0);
    }

    RenderTarget& AcquireScratch(int width, int height) {
        for (auto& s : scratch) {
            if (!s.busy && s.target->Width() == width && s.target->Height() == height) {
                s.busy = true;
                s.lastUsedFrame = frame;
                return *s.target;
            }
        }
        auto target = RenderTarget::Create(width, height, 24);
        target->Name("Post Effect Scratch");
        scratch.push_back({target, frame, true});
        return *scratch.back().target;
    }

    void ReleaseScratch() {
        for (auto& s : scratch) s.busy = false;
        // Targets nobody used for a while (a camera changed size) are let go.
        std::erase_if(scratch, [&](const Scratch& s) { return frame - s.lastUsedFrame > 120; });
    }
};

// ---- Renderer -----------------------------------------------------------------------------------

Renderer::Renderer(World& world, GlContext& context)
    : _world(world), _context(context), _gpu(std::make_unique<Gpu>()) {
    RegisterWith(_world);
    _renderHook = _world.AddHook(World::Phase::Render, [this] { RenderFrame(); });
    _presentHook = _world.AddHook(World::Phase::Present, [this] { Present(); });
}

Renderer::~Renderer() {
    // The hook handle tells whether the world is still there to be left.
    if (_renderHook) UnregisterFrom(_world);
}

void Renderer::Overlay(std::function<void(int, int)> overlay) { _overlay = std::move(overlay); }

void Renderer::UiOverlay(std::shared_ptr<UiDrawSource> source) {
    _uiOverlay = std::move(source);
    if (_uiOverlay && !_uiBatch) _uiBatch = std::make_unique<UiBatch>();
}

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

// ---- One frame, step by step ----------------------------------------------------------------------

// Where one camera draws: its pixel rectangle in its target, the framebuffer it ends in, and the
// scratch image its post effects start from (none without effects).
struct Renderer::CameraPass {
    RenderTarget* target = nullptr;  // null: the screen
    int fullWidth = 0, fullHeight = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width = 0, height = 0;
    RenderTarget* scene = nullptr;

    // Whether the camera's pixels are all of its target.
    bool CoversTarget() const { return x0 == 0 && y0 == 0 && width == fullWidth && height == fullHeight; }
};

// The camera's view, from the real pixel size drawn into.
struct Renderer::CameraView {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

namespace {
bool DrawsToScreen(const Camera& camera) { return camera.TargetTexture() == nullptr; }
}  // namespace

// The rectangle of `camera`'s viewport in `target` (or the screen).
Renderer::CameraPass Renderer::PlaceCamera(const Camera& camera, RenderTarget* target) const {
    CameraPass pass;
    pass.target = target;
    pass.fullWidth = target ? target->Width() : _context.Width();
    pass.fullHeight = target ? target->Height() : _context.Height();
    const Rect v = camera.ViewportRect();
    pass.x0 = static_cast<int>(std::lround(std::clamp(v.x, 0.0f, 1.0f) * pass.fullWidth));
    pass.y0 = static_cast<int>(std::lround(std::clamp(v.y, 0.0f, 1.0f) * pass.fullHeight));
    pass.x1 = static_cast<int>(std::lround(std::clamp(v.XMax(), 0.0f, 1.0f) * pass.fullWidth));
    pass.y1 = static_cast<int>(std::lround(std::clamp(v.YMax(), 0.0f, 1.0f) * pass.fullHeight));
    pass.width = pass.x1 - pass.x0;
    pass.height = pass.y1 - pass.y0;
    return pass;
}

Renderer::CameraView Renderer::ViewOf(const Camera& camera, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 projection =
        camera.Orthographic()
            ? OrthographicLH(camera.OrthographicSize(), aspect, camera.NearClipPlane(), camera.FarClipPlane())
            : PerspectiveLH(camera.FieldOfView(), aspect, camera.NearClipPlane(), camera.FarClipPlane());
    return {projection * camera.WorldToCameraMatrix(), camera.GetTransform().Position(), camera.GetTransform().Forward()};
}

void Renderer::RenderFrame() {
    Gpu& gpu = *_gpu;
    ++gpu.frame;
    _stats = {};
    _inFrame = true;
    CollectCameras();
    CollectLights();
    CollectItems();
    ClearUncoveredScreen();
    for (Camera* camera : gpu.cameras) {
        if (!camera->IsLive()) continue;  // switched off by an earlier camera's after-render call
        RenderCamera(*camera, camera->TargetTexture().get(), AfterRender::Send);
    }
    gpu.ReleaseScratch();
    DrawOverlay();
    if (gpu.frame == 2) WarmPostEffect();
    _inFrame = false;
}

void Renderer::WarmPostEffect() {
    // The driver turns a program into machine code at its first draw. The mesh programs draw in the
    // first frame, within start-up; the post effect would first draw when a camera with an effect
    // does (the first retouch start), so it draws once here, into a pixel nobody sees.
    Gpu& gpu = *_gpu;
    RenderTarget& source = gpu.AcquireScratch(1, 1);
    RenderTarget& destination = gpu.AcquireScratch(1, 1);
    const auto lut = ColorLut::FromGrading({}, 2);
    gl::BindForDrawing(&destination);
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    gpu.BeginPostPasses();
    gpu.DrawPostPass(source, *lut);
    gpu.EndPostPasses();
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _context.Width(), _context.Height());
    gpu.ReleaseScratch();
}

void Renderer::CollectCameras() {
    Gpu& gpu = *_gpu;
    Scene& scene = _world.GetScene();
    // Cameras in draw order.
    std::vector<Camera*>& cameras = gpu.cameras;
    cameras.clear();
    for (Camera* camera : Camera::LiveCameras(_world)) {
        if (InScene(*camera, scene)) cameras.push_back(camera);
    }
    // std::sort with a total order: stable_sort would take a scratch buffer from the heap each frame.
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool aTarget = !DrawsToScreen(*a), bTarget = !DrawsToScreen(*b);
        if (aTarget != bTarget) return aTarget;
        if (a->Depth() != b->Depth()) return a->Depth() < b->Depth();
        return a->AddedOrder() < b->AddedOrder();
    });
}

void Renderer::CollectLights() {
    Gpu& gpu = *_gpu;
    Scene& scene = _world.GetScene();
    gpu.lights = {};
    bool anyLight = false;
    for (Light* light : Light::LiveLights(_world)) {
        if (!InScene(*light, scene)) continue;
        anyLight = true;
        const Transform& t = light->GetTransform();
        gpu.lights.Add(light->Settings(), t.Position(), t.Forward());
    }
    if (!anyLight) gpu.lights = gpu.defaultLights;
}

void Renderer::CollectItems() {
    Gpu& gpu = *_gpu;
    Scene& scene = _world.GetScene();
    // Renderers: pose and colour once per frame, shared by every camera.
    gpu.items.clear();
    for (MeshRenderer* renderer : MeshRenderer::LiveRenderers(_world)) {
        if (!InScene(*renderer, scene)) continue;
        Mesh* mesh = renderer->Mesh().get();
        Material* material = renderer->SharedMaterial().get();
        if (!mesh || !material || mesh->Indices().empty()) continue;
        const Transform& t = renderer->GetTransform();
        const glm::mat4 model = t.LocalToWorldMatrix();
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        FrameItem item;
        item.renderer = renderer;
        item.key = {material->Queue(), material->Blend(), mesh, material->Shader(), material->MainTexture().get(), material->Smoothness(),
                    glm::determinant(glm::mat3(model)) < 0.0f};
        item.layerMask = Layers::Mask(renderer->GetSceneObject()->Layer());
        item.position = glm::vec3(model[3]);
        // Bounding sphere of the mesh's box, scaled by the largest axis of the pose.
        const Bounds bounds = mesh->Bounds();
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        item.center = glm::vec3(model * glm::vec4(bounds.Center(), 1.0f));
        item.radius = glm::length(bounds.Size()) * 0.5f * scale;
        std::memcpy(item.instance.model, glm::value_ptr(model), sizeof(item.instance.model));
        std::memcpy(item.instance.normal, glm::value_ptr(normal), sizeof(item.instance.normal));
        const Color c = material->MainColor();
        item.instance.color[0] = c.r;
        item.instance.color[1] = c.g;
        item.instance.color[2] = c.b;
        item.instance.color[3] = c.a;
        gpu.items.push_back(item);
    }
}

void Renderer::ClearUncoveredScreen() {
    // The screen starts black unless the first screen camera covers it with a clear anyway. Depth and
    // stencil are cleared only for screen cameras: the overlay and the UI use neither, and on a
    // software rasteriser a clear costs as much per byte as drawing.
    bool screenCleared = false;
    bool screenCameras = false;
    for (Camera* camera : _gpu->cameras) {
        if (!DrawsToScreen(*camera)) continue;
        screenCameras = true;
        const Rect v = camera->ViewportRect();
        screenCleared = camera->ClearFlags() == ClearFlags::SolidColor && v.x <= 0.0f && v.y <= 0.0f &&
                        v.XMax() >= 1.0f && v.YMax() >= 1.0f;
        break;
    }
    if (screenCleared) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _context.Width(), _context.Height());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 1);
    glClear(screenCameras ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

void Renderer::DrawOverlay() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _context.Width(), _context.Height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    if (_overlay) _overlay(_context.Width(), _context.Height());
    if (_uiOverlay) {
        const UiDrawData ui = _uiOverlay->BuildDrawData(_context.Width(), _context.Height());
        if (ui.list) _stats.uiDrawCalls = _uiBatch->Draw(*ui.list, ui.textureUpdate, _context.Width(), _context.Height());
    }
}

// ---- One camera -----------------------------------------------------------------------------------

void Renderer::RenderCamera(Camera& camera, RenderTarget* target, AfterRender afterRender) {
    CameraPass pass = PlaceCamera(camera, target);
    if (pass.width <= 0 || pass.height <= 0) return;
    ++_stats.cameras;
    CollectPostEffects(camera);
    BindCameraTarget(camera, pass);
    ClearCameraTarget(camera, pass);
    const CameraView view = ViewOf(camera, pass.width, pass.height);
    BuildBatches(view, camera.CullingMask());
    // Only the frame's first camera, drawing to the screen, hands its backdrop over early: after an
    // off-screen camera the rasteriser already has work while this one is set up.
    const bool firstOfFrame = _stats.cameras == 1;
    DrawBatches(view, !target && !pass.scene && firstOfFrame ? Handover::AfterBackdrop : Handover::AtEnd);
    if (pass.scene) RunPostEffects(pass);
    glUseProgram(0);
    if (afterRender == AfterRender::Send) camera.GetSceneObject()->SendPostRender();
}

void Renderer::CollectPostEffects(const Camera& camera) {
    // Collected into a kept vector: an effect stack costs no allocation per frame.
    std::vector<PostEffect*>& effects = _gpu->effects;
    effects.clear();
    for (const auto& component : camera.GetSceneObject()->Components()) {
        auto* effect = dynamic_cast<PostEffect*>(component.get());
        if (effect && effect->IsLive() && !effect->IsMarkedForDestroy()) effects.push_back(effect);
    }
}

void Renderer::BindCameraTarget(const Camera& camera, CameraPass& pass) {
    // A camera that clears its whole image with a colour (ClearCameraTarget) needs no clear of a
    // reused framebuffer before it.
    const bool solid = camera.ClearFlags() == ClearFlags::SolidColor;
    const auto clearedBy = [](bool caller) { return caller ? gl::TargetClear::ByCaller : gl::TargetClear::IfReused; };
    if (_gpu->effects.empty()) {
        gl::BindForDrawing(pass.target, clearedBy(solid && pass.CoversTarget()));
        glViewport(pass.x0, pass.y0, pass.width, pass.height);
        return;
    }
    // With post effects the camera draws into a scratch image first.
    pass.scene = &_gpu->AcquireScratch(pass.width, pass.height);
    gl::BindForDrawing(pass.scene, clearedBy(solid));
    glViewport(0, 0, pass.width, pass.height);
    if (!solid) {
        // The effect works on the whole image, including what earlier cameras left there.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, pass.target ? gl::FramebufferName(*pass.target) : 0);
        glBlitFramebuffer(pass.x0, pass.y0, pass.x1, pass.y1, 0, 0, pass.width, pass.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, gl::FramebufferName(*pass.scene));
    }
}

void Renderer::ClearCameraTarget(const Camera& camera, const CameraPass& pass) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Clearing the whole buffer takes the driver's fast path; a camera that covers only part of its
    // target clears just that part.
    const bool partial = !pass.scene && !pass.CoversTarget();
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.x0, pass.y0, pass.width, pass.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glStencilMask(0xff);
    const ClearFlags flags = camera.ClearFlags();
    if (flags == ClearFlags::SolidColor) {
        const Color bg = camera.BackgroundColor();
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else if (flags == ClearFlags::DepthOnly || pass.scene) {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::BuildBatches(const CameraView& view, std::uint32_t cullingMask) {
    Gpu& gpu = *_gpu;
    const auto frustum = FrustumPlanes(view.viewProjection);
    // Batches of this camera, nearest first so that depth testing rejects hidden pixels early.
    gpu.order.clear();
    for (std::size_t i = 0; i < gpu.items.size(); ++i) {
        const FrameItem& item = gpu.items[i];
        if ((item.layerMask & cullingMask) && SphereVisible(frustum, item.center, item.radius)) gpu.order.push_back(i);
    }
    std::sort(gpu.order.begin(), gpu.order.end(), [&](std::size_t a, std::size_t b) {
        const auto& ka = gpu.items[a].key;
        const auto& kb = gpu.items[b].key;
        if (ka == kb) return a < b;
        return ka < kb;
    });
    std::vector<Batch>& batches = gpu.batches;
    batches.clear();
    gpu.instances.clear();
    for (std::size_t i = 0; i < gpu.order.size(); ++i) {
        const FrameItem& item = gpu.items[gpu.order[i]];
        const float depth = glm::dot(item.position - view.position, view.forward);
        if (batches.empty() || !(gpu.items[gpu.order[batches.back().first]].key == item.key)) {
            batches.push_back({i, 0, depth});
        }
        batches.back().count++;
        batches.back().nearest = std::min(batches.back().nearest, depth);
        gpu.instances.push_back(item.instance);
    }
    // Backdrops first; then opaque batches nearest first; blended ones after them, farthest first, so
    // they layer correctly. Ties keep key order (a batch's first index), so std::sort needs no heap buffer.
    std::sort(batches.begin(), batches.end(), [&](const Batch& a, const Batch& b) {
        const BatchKey& ka = gpu.items[gpu.order[a.first]].key;
        const BatchKey& kb = gpu.items[gpu.order[b.first]].key;
        if (ka.queue != kb.queue) return ka.queue == DrawQueue::Backdrop;
        const bool aBlended = ka.blend != BlendMode::Opaque;
        const bool bBlended = kb.blend != BlendMode::Opaque;
        if (aBlended != bBlended) return bBlended;
        if (a.nearest != b.nearest) return aBlended ? a.nearest > b.nearest : a.nearest < b.nearest;
        return a.first < b.first;
    });
}

void Renderer::DrawBatches(const CameraView& view, Handover handover) {
    Gpu& gpu = *_gpu;
    if (gpu.batches.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceBuffer);
    const std::size_t bytes = gpu.instances.size() * sizeof(InstanceData);
    if (bytes > gpu.instanceCapacity) gpu.instanceCapacity = std::max(bytes, gpu.instanceCapacity * 2);
    // Orphan the old contents (or grow) so that the previous camera's draws need not finish first.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), gpu.instances.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    const Gpu::LitPrograms* lit = nullptr;  // for the frame's lights, looked up at the first lit batch

    long afterBackdrop = 0;
    bool backdrops = false;
    for (const Batch& batch : gpu.batches) {
        const BatchKey& key = gpu.items[gpu.order[batch.first]].key;
        if (key.queue == DrawQueue::Backdrop) backdrops = true;
        else afterBackdrop += static_cast<long>(key.mesh->TriangleCount()) * static_cast<long>(batch.count);
    }
    const bool flushAfterBackdrop = handover == Handover::AfterBackdrop && backdrops && afterBackdrop >= kOverlapTriangles;

    const MeshProgram* bound = nullptr;
    BlendMode blend = BlendMode::Opaque;
    DrawQueue queue = DrawQueue::Geometry;
    for (const Batch& batch : gpu.batches) {
        const BatchKey& key = gpu.items[gpu.order[batch.first]].key;
        if (key.queue != queue) {
            // Backdrops come first and neither test nor write depth; the rest tests it again.
            if (queue == DrawQueue::Backdrop && flushAfterBackdrop) glFlush();
            queue = key.queue;
            const bool backdrop = queue == DrawQueue::Backdrop;
            if (backdrop) glDisable(GL_DEPTH_TEST);
            else glEnable(GL_DEPTH_TEST);
            glDepthMask(backdrop || blend != BlendMode::Opaque ? GL_FALSE : GL_TRUE);
        }
        if (key.blend != blend) {
            blend = key.blend;
            if (blend == BlendMode::Opaque) {
                glDisable(GL_BLEND);
                glDepthMask(queue == DrawQueue::Backdrop ? GL_FALSE : GL_TRUE);
            } else {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
                if (blend == BlendMode::Alpha) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                else glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            }
        }
        if (key.shader == ShaderKind::Lit && !lit) lit = &gpu.LitFor(gpu.lights.layout);
        const MeshProgram& program = key.shader == ShaderKind::Lit ? lit->programs[key.texture ? 1 : 0] : gpu.unlit[key.texture ? 1 : 0];
        if (bound != &program) {
            BindMeshProgram(program, view.viewProjection, view.position, key.shader == ShaderKind::Lit ? &gpu.lights : nullptr);
            bound = &program;
        }
        if (key.shader == ShaderKind::Lit) {
            // Smooth surfaces get a smaller, brighter highlight.
            const float power = std::exp2(2.0f + key.smoothness * 5.0f);
            glUniform1f(program.power, power);
            glUniform1f(program.strength, (0.03f + 0.45f * key.smoothness * key.smoothness) * (power + 8.0f) * 0.04f);
        }
        if (key.texture) glBindTexture(GL_TEXTURE_2D, gl::TextureName(*key.texture));
        glFrontFace(key.mirrored ? GL_CW : GL_CCW);
        CheckedUpload(*key.mesh, gpu.instanceBuffer);
        glBindVertexArray(gl::BuffersOf(*key.mesh).vertexArray);
        PointInstances(gpu.instanceBuffer, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(key.mesh->Indices().size()), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++_stats.drawCalls;
        _stats.instances += static_cast<int>(batch.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::RunPostEffects(const CameraPass& pass) {
    Gpu& gpu = *_gpu;
    // Ping-pong through scratch targets, the last pass into the camera's target.
    gpu.BeginPostPasses();
    glUniform2f(gpu.postSize, static_cast<float>(pass.width), static_cast<float>(pass.height));
    glUniform1f(gpu.postSeed, static_cast<float>(gpu.frame % 997));
    RenderTarget* source = pass.scene;
    const std::vector<PostEffect*>& effects = gpu.effects;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        PostEffect& effect = *effects[i];
        const bool last = i + 1 == effects.size();
        RenderTarget* destination = last ? nullptr : &gpu.AcquireScratch(pass.width, pass.height);
        if (destination) {
            gl::BindForDrawing(destination);
            glViewport(0, 0, pass.width, pass.height);
        } else {
            gl::BindForDrawing(pass.target);
            glViewport(pass.x0, pass.y0, pass.width, pass.height);
        }
        const auto& lut = effect.Lut();
        const auto& setup = effect.Settings();
        glUniform1f(gpu.postLutSize, static_cast<float>(lut->Size()));
        glUniform1f(gpu.postPosterize, static_cast<float>(setup._posterizeLevels));
        glUniform1f(gpu.postVignette, setup._vignette);
        glUniform1f(gpu.postGrain, setup._grain);
        gpu.DrawPostPass(*source, *lut);
        ++_stats.postPasses;
        source = destination;
    }
    gpu.EndPostPasses();
}

// ---- Into a texture -------------------------------------------------------------------------------

namespace {

void RequireSize(const char* what, int width, int height) {
    if (width < 1 || height < 1) {
        throw std::invalid_argument(std::string(what) + ": invalid size " + std::to_string(width) + "x" + std::to_string(height));
    }
}

// The colour of `target` as a new texture with its CPU copy filled and applied.
std::shared_ptr<Texture2D> ReadBack(const std::shared_ptr<RenderTarget>& target, const char* name) {
    auto texture = Texture2D::Create(target->Width(), target->Height(), TextureFormat::RGBA32, Mipmaps::None);
    texture->Name(name);
    const std::shared_ptr<RenderTarget> previous = RenderTarget::Active();
    RenderTarget::Active(target);
    try {
        texture->ReadPixels(Rect{0.0f, 0.0f, static_cast<float>(target->Width()), static_cast<float>(target->Height())}, 0, 0);
    } catch (...) {
        RenderTarget::Active(previous);
        throw;
    }
    RenderTarget::Active(previous);
    texture->Apply(MipmapUpdate::Keep);
    return texture;
}

}  // namespace

std::shared_ptr<Texture2D> Renderer::RenderToTexture(Camera& camera, int width, int height) {
    RequireSize("Renderer::RenderToTexture", width, height);
    auto target = RenderTarget::Create(width, height, 24);
    target->Name("Render To Texture");
    // The frame's figures stay those of the frame; the draw lists are gathered afresh (the poses of
    // now), and inside the render phase that is what the frame gathered too.
    const FrameStats frameStats = _stats;
    CollectLights();
    CollectItems();
    RenderCamera(camera, target.get(), AfterRender::Skip);
    if (!_inFrame) _gpu->ReleaseScratch();
    _stats = frameStats;
    auto texture = ReadBack(target, "Camera Render");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _context.Width(), _context.Height());
    return texture;
}

std::shared_ptr<Texture2D> Renderer::RenderUiToTexture(const UiDrawData& ui, int width, int height) {
    RequireSize("Renderer::RenderUiToTexture", width, height);
    auto target = RenderTarget::Create(width, height, 0);
    target->Name("UI To Texture");
    if (!_uiBatch) _uiBatch = std::make_unique<UiBatch>();
    gl::BindForDrawing(target.get(), gl::TargetClear::ByCaller);  // colour only: the target has no depth
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (ui.list) _uiBatch->Draw(*ui.list, ui.textureUpdate, width, height);
    auto texture = ReadBack(target, "UI Render");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _context.Width(), _context.Height());
    return texture;
}

void Renderer::Present() {
    const int frame = _world.FramesRun() + 1;
    if (!_screenshots.empty()) {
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _context.Swap();
}

}  // namespace engine
