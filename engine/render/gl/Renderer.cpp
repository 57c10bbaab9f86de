#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/math/Projection.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlUtil.h"
#include "engine/render/gl/RendererParts.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/UiBatch.h"

namespace engine {
namespace {

// Below this share of a camera's image reached by depth-tested items, a draw sets their depth
// instead of a clear of the whole depth buffer. On the software rasteriser the draw costs about
// three times as much per pixel as the clear, so it pays below a quarter or so.
struct Share {
    long num, den;
};
constexpr Share kFarDepthShare{1, 4};


bool InScene(const Component& component, const Scene& scene) {
    const SceneObject* object = component.GetSceneObject();
    return object && &object->GetScene() == &scene;
}

}  // namespace

// ---- GPU state ----------------------------------------------------------------------------------

Renderer::Gpu::Gpu() {
    generation = GlContext::CurrentGeneration();
    unlit[0].Load("unlit", gl::Lighting::Unlit, gl::Texturing::None);
    unlit[1].Load("unlit textured", gl::Lighting::Unlit, gl::Texturing::Textured);
    post.Build();
    glGenBuffers(1, &instanceBuffer);
    for (const auto& entry : StudioLightSet::Default().lights) {
        defaultLights.Add(entry.setup, entry.position, entry.target - entry.position);
    }
    // The studio arrangement is what nearly every scene lights with: built with the rest.
    LitFor(defaultLights.layout);
}

const Renderer::Gpu::LitPrograms& Renderer::Gpu::LitFor(const gl::LightLayout& layout) {
    for (const LitPrograms& entry : lit) {
        if (entry.layout == layout) return entry;
    }
    LitPrograms entry;
    entry.layout = layout;
    const std::string lights = " (" + std::to_string(layout.count) + " lights)";
    entry.programs[0].Load("lit" + lights, gl::Lighting::Lit, gl::Texturing::None, layout);
    entry.programs[1].Load("lit textured" + lights, gl::Lighting::Lit, gl::Texturing::Textured, layout);
    lit.push_back(entry);
    return lit.back();
}

Renderer::Gpu::~Gpu() {
    if (!gl::IsCurrentGeneration(generation)) return;
    for (const gl::MeshProgram& program : unlit) glDeleteProgram(program.program);
    for (const LitPrograms& entry : lit) {
        for (const gl::MeshProgram& program : entry.programs) glDeleteProgram(program.program);
    }
    post.Delete();
    glDeleteProgram(farDepthProgram);
    glDeleteBuffers(1, &instanceBuffer);
}

void Renderer::Gpu::DrawFarDepth(GLboolean depthMask) {
    // Built at its first use, after the first frame (WarmPostEffect) unless a camera needs it sooner:
    // start-up compiles only what the first frame draws.
    if (!farDepthProgram) farDepthProgram = gl::BuildProgram("far depth", gl::shaders::kFarDepthVertex, gl::shaders::kFarDepthFragment);
    glEnable(GL_SCISSOR_TEST);
    glScissor(farDepth.x0, farDepth.y0, farDepth.x1 - farDepth.x0, farDepth.y1 - farDepth.y0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glUseProgram(farDepthProgram);
    glBindVertexArray(post.emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(depthMask);
    glEnable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    farDepth = {};
}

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

// ---- One frame, step by step ----------------------------------------------------------------------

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
    gl::BeginFrame();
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
        gl::FrameItem item;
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
    const CameraView view = ViewOf(camera, pass.width, pass.height);
    BuildBatches(view, camera.CullingMask());
    ClearCameraTarget(camera, pass);
    // Only the frame's first camera, drawing to the screen, hands its backdrop over early: after an
    // off-screen camera the rasteriser already has work while this one is set up.
    const bool firstOfFrame = _stats.cameras == 1;
    DrawBatches(view, !target && !pass.scene && firstOfFrame ? Handover::AfterBackdrop : Handover::AtEnd);
    if (pass.scene) RunPostEffects(pass);
    glUseProgram(0);
    if (afterRender == AfterRender::Send) camera.GetSceneObject()->SendPostRender();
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
    GLbitfield depth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    _gpu->farDepth = {};
    const bool clearsDepth = flags == ClearFlags::SolidColor || flags == ClearFlags::DepthOnly || pass.scene;
    if (clearsDepth && !partial) {
        // Depth is tested only where the camera's depth-tested items can reach (BuildBatches). When
        // that is a small part of the image, the clear leaves depth alone and the batches set that
        // part to far just before the first of them (DrawBatches): a draw over a few pixels costs
        // less than clearing them all, and the pixels nothing reaches never read their depth.
        const gl::PixelRect reached = gl::ReachedPixels(_gpu->depthReach, 0, 0, pass.width, pass.height);
        if (reached.Area() * kFarDepthShare.den < static_cast<long>(pass.width) * pass.height * kFarDepthShare.num) {
            depth = 0;
            _gpu->farDepth = reached;
        }
    }
    if (flags == ClearFlags::SolidColor) {
        const Color bg = camera.BackgroundColor();
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | depth);
    } else if ((flags == ClearFlags::DepthOnly || pass.scene) && depth != 0) {
        glClear(depth);
    }
    glDisable(GL_SCISSOR_TEST);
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

// A UI picture drawn a band of rows per DrawRows() into its own target, from the top down. A band's
// read-back into its place in one pixel buffer is queued by the DrawRows() after the one that drew
// it, and fenced: a read-back queued right behind its drawing waits for the rasteriser to finish the
// band (a software rasteriser does it on the spot), while a frame later the band is long drawn and
// the copy is all that is left. A band is appended to the pixels (rows turned top first) once its
// fence has passed, so the main thread neither draws the whole picture in one frame nor waits for
// the GPU until TakePixels(), and the pixels' memory is first touched a band at a time.
class GlUiRenderJob final : public UiRenderJob {
public:
    GlUiRenderJob(std::weak_ptr<UiBatch> batch, const UiDrawList& list, int width, int height, const GlContext& context)
        : _batch(std::move(batch)), _list(list), _width(width), _height(height), _context(context),
          _generation(GlContext::CurrentGeneration()) {
        _target = RenderTarget::Create(width, height, 0);
        _target->Name("UI Render Job");
        _pixels.reserve(RowBytes() * height);
        glGenBuffers(1, &_buffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, _buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(RowBytes() * height), nullptr, GL_STREAM_READ);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    ~GlUiRenderJob() override {
        if (!gl::IsCurrentGeneration(_generation)) return;  // the context is gone, and its objects with it
        for (Band& band : _bands) glDeleteSync(band.fence);
        glDeleteBuffers(1, &_buffer);
    }
    GlUiRenderJob(const GlUiRenderJob&) = delete;
    GlUiRenderJob& operator=(const GlUiRenderJob&) = delete;

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    int RowsLeft() const override { return _height - _drawn; }

    void DrawRows(int rows) override {
        Collect(false);
        ReadBackDrawnBand();
        if (rows < 1 || _drawn >= _height) return;
        const std::shared_ptr<UiBatch> batch = _batch.lock();
        if (!batch || !gl::IsCurrentGeneration(_generation)) throw std::runtime_error("UiRenderJob: its renderer is gone");
        const int count = std::min(rows, _height - _drawn);
        const int first = _height - _drawn - count;  // GL rows run bottom up
        gl::BindForDrawing(_target.get(), gl::TargetClear::ByCaller);
        glViewport(0, 0, _width, _height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, first, _width, count);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        batch->Draw(_list, {}, _width, _height);
        glDisable(GL_SCISSOR_TEST);
        glFlush();  // the band starts on the GPU now, not at the frame's end
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, _context.Width(), _context.Height());
        _drawnBand = Band{first, count, nullptr};
        _drawn += count;
    }

    bool Finished() override {
        Collect(false);
        return _drawn >= _height && !_drawnBand && _bands.empty();
    }

    std::vector<std::uint8_t> TakePixels() override {
        if (_drawn < _height) DrawRows(_height - _drawn);
        ReadBackDrawnBand();
        Collect(true);
        return std::move(_pixels);
    }

private:
    struct Band {
        int first = 0;
        int count = 0;
        GLsync fence = nullptr;
    };

    std::size_t RowBytes() const { return static_cast<std::size_t>(_width) * 4; }

    // Queues the read-back of the band drawn last (if any) into its place in the pixel buffer, fenced.
    void ReadBackDrawnBand() {
        if (!_drawnBand) return;
        if (!gl::IsCurrentGeneration(_generation)) throw std::runtime_error("UiRenderJob: its context is gone");
        const Band band = *_drawnBand;
        _drawnBand.reset();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::FramebufferName(*_target));
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, _buffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, band.first, _width, band.count, GL_RGBA, GL_UNSIGNED_BYTE,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(RowBytes() * band.first)));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        _bands.push_back({band.first, band.count, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)});
    }

    // Copies out the bands, oldest first, whose fence has passed (waiting for each when `wait`).
    void Collect(bool wait) {
        if (_bands.empty()) return;
        if (!gl::IsCurrentGeneration(_generation)) throw std::runtime_error("UiRenderJob: its context is gone");
        std::size_t done = 0;
        for (; done < _bands.size(); ++done) {
            Band& band = _bands[done];
            const GLenum state = glClientWaitSync(band.fence, GL_SYNC_FLUSH_COMMANDS_BIT, wait ? 10'000'000'000ull : 0);
            if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) {
                if (wait) throw std::runtime_error("UiRenderJob: the GPU did not finish a band");
                break;
            }
            glDeleteSync(band.fence);
            band.fence = nullptr;
            _rows.resize(RowBytes() * band.count);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, _buffer);
            glGetBufferSubData(GL_PIXEL_PACK_BUFFER, static_cast<GLintptr>(RowBytes() * band.first),
                               static_cast<GLsizeiptr>(_rows.size()), _rows.data());
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            for (int r = band.count - 1; r >= 0; --r) {  // the picture's rows run top first
                const std::uint8_t* row = _rows.data() + RowBytes() * r;
                _pixels.insert(_pixels.end(), row, row + RowBytes());
            }
        }
        _bands.erase(_bands.begin(), _bands.begin() + static_cast<std::ptrdiff_t>(done));
    }

    std::weak_ptr<UiBatch> _batch;
    UiDrawList _list;
    int _width;
    int _height;
    const GlContext& _context;
    std::uint64_t _generation;
    std::shared_ptr<RenderTarget> _target;
    GLuint _buffer = 0;
    int _drawn = 0;
    std::optional<Band> _drawnBand;  // drawn, its read-back not queued yet
    std::vector<Band> _bands;        // read-backs queued, oldest first
    std::vector<std::uint8_t> _rows;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace

std::unique_ptr<UiRenderJob> Renderer::StartUiRender(const UiDrawData& ui, int width, int height) {
    RequireSize("Renderer::StartUiRender", width, height);
    if (!_uiBatch) _uiBatch = std::make_unique<UiBatch>();
    // The texture rows handed over are the frame's to upload: they go up now, with nothing drawn.
    if (ui.textureUpdate.texture) _uiBatch->Draw(UiDrawList{}, ui.textureUpdate, width, height);
    return std::make_unique<GlUiRenderJob>(_uiBatch, ui.list ? *ui.list : UiDrawList{}, width, height, _context);
}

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
    WritePendingScreenshots(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _context.Swap();
}

}  // namespace engine
