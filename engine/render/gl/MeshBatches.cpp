#include "engine/render/gl/MeshBatches.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlUtil.h"
#include "engine/render/gl/RendererParts.h"
#include "engine/render/gl/Shaders.h"

namespace engine::gl {

void MeshProgram::Load(const std::string& name, Lighting lighting, Texturing texturing, LightLayout layout) {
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

void LightUniforms::Add(const Light::Setup& setup, glm::vec3 position, glm::vec3 forward) {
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

void DepthReach::Add(const glm::mat4& viewProjection, glm::vec3 center, float radius) {
    if (!bounded) return;
    // The sphere lies inside its axis-aligned cube; with every corner in front of the camera the
    // projection of the cube, and so of the sphere, lies inside the corners' projections.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset((corner & 1) ? radius : -radius, (corner & 2) ? radius : -radius,
                               (corner & 4) ? radius : -radius);
        const glm::vec4 clip = viewProjection * glm::vec4(center + offset, 1.0f);
        if (!(clip.w > 1e-5f)) {
            bounded = false;
            return;
        }
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        min = glm::min(min, ndc);
        max = glm::max(max, ndc);
    }
    empty = false;
}

PixelRect ReachedPixels(const DepthReach& reach, int x, int y, int width, int height) {
    if (!reach.bounded) return {x, y, x + width, y + height};
    const glm::vec2 lo = glm::max(reach.min, glm::vec2(-1.0f));
    const glm::vec2 hi = glm::min(reach.max, glm::vec2(1.0f));
    if (reach.empty || lo.x > hi.x || lo.y > hi.y) return {};
    constexpr int kMargin = 2;
    const auto pixel = [](float ndc, int origin, int size, bool up) {
        const float p = static_cast<float>(origin) + (ndc * 0.5f + 0.5f) * static_cast<float>(size);
        return static_cast<int>(up ? std::ceil(p) + kMargin : std::floor(p) - kMargin);
    };
    PixelRect r;
    r.x0 = std::clamp(pixel(lo.x, x, width, false), x, x + width);
    r.y0 = std::clamp(pixel(lo.y, y, height, false), y, y + height);
    r.x1 = std::clamp(pixel(hi.x, x, width, true), x, x + width);
    r.y1 = std::clamp(pixel(hi.y, y, height, true), y, y + height);
    return r;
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

}  // namespace engine::gl

namespace engine {
namespace {

// Triangles a camera must still submit after its backdrop for handing the backdrop to the rasteriser
// early to pay. A software rasteriser bins on this thread and shades on its own threads only once the
// work is flushed: flushed after the backdrop, its threads clear and fill the screen while this
// thread transforms and bins the figures. Each flush costs a round of waking and joining those
// threads (about as much as binning a thousand or two small triangles), so a light scene keeps one.
// Only the frame's first camera does it, and only when it draws straight to the screen: an off-screen
// image (a target, or the scratch image of a camera with effects) is handed over whole when the next
// framebuffer is bound, and the rasteriser works on it while this thread sets up what comes next.
constexpr long kOverlapTriangles = 2000;

}  // namespace

using namespace gl;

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
    // Backdrops neither test nor write depth; everything after them does.
    gpu.depthReach = {};
    for (const std::size_t i : gpu.order) {
        const FrameItem& item = gpu.items[i];
        if (item.key.queue != DrawQueue::Backdrop) gpu.depthReach.Add(view.viewProjection, item.center, item.radius);
    }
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
        if (key.queue != DrawQueue::Backdrop && gpu.farDepth.Area() > 0) {
            gpu.DrawFarDepth(blend == BlendMode::Opaque ? GL_TRUE : GL_FALSE);
            bound = nullptr;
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
    gpu.farDepth = {};
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
