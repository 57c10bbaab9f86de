#include "engine/render/gl/PostPasses.h"

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlUtil.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/RendererParts.h"
#include "engine/render/gl/Shaders.h"

namespace engine::gl {

void PostProgram::Build() {
    program = gl::BuildProgram("post effect", gl::shaders::kFullscreenVertex, gl::shaders::kPostFragment);
    source = glGetUniformLocation(program, "uSource");
    lut = glGetUniformLocation(program, "uLut");
    lutSize = glGetUniformLocation(program, "uLutSize");
    posterize = glGetUniformLocation(program, "uPosterize");
    vignette = glGetUniformLocation(program, "uVignette");
    grain = glGetUniformLocation(program, "uGrain");
    seed = glGetUniformLocation(program, "uSeed");
    size = glGetUniformLocation(program, "uSize");
    glGenVertexArrays(1, &emptyVertexArray);
}

void PostProgram::Delete() const {
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &emptyVertexArray);
}

void PostProgram::Begin() const {
    glUseProgram(program);
    glBindVertexArray(emptyVertexArray);
    glUniform1i(source, 0);
    glUniform1i(lut, 1);
}

void PostProgram::Draw(RenderTarget& sourceImage, ColorLut& table) const {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, gl::LutTextureName(table));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl::ColorTextureName(sourceImage));
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostProgram::End() const {
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

RenderTarget& ScratchImages::Acquire(int width, int height, int frame) {
    for (auto& s : _scratch) {
        if (!s.busy && s.target->Width() == width && s.target->Height() == height) {
            s.busy = true;
            s.lastUsedFrame = frame;
            return *s.target;
        }
    }
    auto target = RenderTarget::Create(width, height, 24);
    target->Name("Post Effect Scratch");
    _scratch.push_back({target, frame, true});
    return *_scratch.back().target;
}

void ScratchImages::Release(int frame) {
    for (auto& s : _scratch) s.busy = false;
    std::erase_if(_scratch, [&](const Scratch& s) { return frame - s.lastUsedFrame > 120; });
}

}  // namespace engine::gl

namespace engine {

void Renderer::CollectPostEffects(const Camera& camera) {
    // Collected into a kept vector: an effect stack costs no allocation per frame.
    std::vector<PostEffect*>& effects = _gpu->effects;
    effects.clear();
    for (const auto& component : camera.GetSceneObject()->Components()) {
        auto* effect = dynamic_cast<PostEffect*>(component.get());
        if (effect && effect->IsLive() && !effect->IsMarkedForDestroy()) effects.push_back(effect);
    }
}

void Renderer::RunPostEffects(const CameraPass& pass) {
    Gpu& gpu = *_gpu;
    // Ping-pong through scratch targets, the last pass into the camera's target.
    gpu.post.Begin();
    glUniform2f(gpu.post.size, static_cast<float>(pass.width), static_cast<float>(pass.height));
    glUniform1f(gpu.post.seed, static_cast<float>(gpu.frame % 997));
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
        glUniform1f(gpu.post.lutSize, static_cast<float>(lut->Size()));
        glUniform1f(gpu.post.posterize, static_cast<float>(setup._posterizeLevels));
        glUniform1f(gpu.post.vignette, setup._vignette);
        glUniform1f(gpu.post.grain, setup._grain);
        gpu.post.Draw(*source, *lut);
        ++_stats.postPasses;
        source = destination;
    }
    gpu.post.End();
}

void Renderer::WarmPostEffect() {
    // The driver turns a program into machine code at its first draw. The mesh programs draw in the
    // first frame, within start-up; the post effect would first draw when a camera with an effect
    // does (the first time one draws, often well into a run), so it draws once here, into a pixel
    // nobody sees, and so does the far-depth draw.
    Gpu& gpu = *_gpu;
    RenderTarget& source = gpu.AcquireScratch(1, 1);
    RenderTarget& destination = gpu.AcquireScratch(1, 1);
    const auto lut = ColorLut::FromGrading({}, 2);
    gl::BindForDrawing(&destination);
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    gpu.post.Begin();
    gpu.post.Draw(source, *lut);
    gpu.post.End();
    // The far-depth draw of a camera whose items reach a small part of its image, likewise.
    glEnable(GL_DEPTH_TEST);
    gpu.farDepth = {0, 0, 1, 1};
    gpu.DrawFarDepth(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _context.Width(), _context.Height());
    gpu.ReleaseScratch();
}

}  // namespace engine
