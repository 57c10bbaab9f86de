// GPU halves of the shared render assets: textures, render targets, meshes and colour tables.

#include "engine/render/gl/GlResources.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCompression.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlUtil.h"

namespace engine::gl {

// ---- Texture2D ----------------------------------------------------------------------------------

namespace {

LiveObjectCounts gLive;  // the GL backend runs on one thread
std::uint64_t gFrame = 0;  // frames begun by a renderer (BeginFrame)

struct GlTexture final : GpuResource {
    GLuint name = 0;
    std::uint64_t generation = 0;
    std::uint64_t uploadedContent = 0;
    std::uint64_t uploadedSampler = 0;
    bool compressed = false;
    bool opaque = false;  // every texel the GPU holds has alpha 1
    // Levels on the GPU; a compressed texture holding fewer than its mip count had its smaller levels
    // still being encoded at its upload, and gets them in a later frame than that upload's (`baseFrame`).
    int levels = 0;
    std::uint64_t baseFrame = 0;
    GlTexture() { ++gLive.textures; }
    ~GlTexture() override {
        --gLive.textures;
        if (name && IsCurrentGeneration(generation)) glDeleteTextures(1, &name);
    }
};

// Null until TextureName has made the half, so callers have to check.
GlTexture* HalfOf(const Texture2D& texture) { return static_cast<GlTexture*>(texture.GpuHalf()); }

// Sampler state for the bound texture, following the levels it has on the GPU.
void SetSampler(const Texture2D& texture, int levelsOnGpu) {
    const bool mips = levelsOnGpu > 1;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (texture.Filter()) {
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
    const GLint wrap = texture.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Compressed levels [first, last) of the bound texture, as blocks or, without S3TC, decoded.
void UploadCompressedLevels(const Texture2D& texture, int first, int last) {
    const bool dxt5 = texture.Format() == TextureFormat::DXT5;
    const GLenum internal = dxt5 ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    for (int level = first; level < last; ++level) {
        const int w = std::max(1, texture.Width() >> level), h = std::max(1, texture.Height() >> level);
        const auto data = texture.LevelData(level);
        if (HasS3tc()) {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, static_cast<GLsizei>(data.size()), data.data());
        } else {
            // No S3TC in this driver: show the decoded blocks, so the picture looks the same.
            const auto rgba = DecodeDxt(data.data(), w, h, dxt5 ? DxtFormat::DXT5 : DxtFormat::DXT1);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        }
    }
}

void Upload(Texture2D& texture, GlTexture& half) {
    bool fresh = false;
    if (!half.name || !IsCurrentGeneration(half.generation)) {
        half = {};
        glGenTextures(1, &half.name);
        half.generation = GlContext::CurrentGeneration();
        fresh = true;
    }
    // Mipmaps are rebuilt when an Apply since the last upload asked for them, or for a new texture.
    const bool updateMipmaps = fresh || texture.MipmapVersion() > half.uploadedContent;
    const int width = texture.Width(), height = texture.Height();
    const TextureFormat format = texture.Format();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, half.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    int levelsOnGpu = 1;
    if (texture.IsCompressed()) {
        // Smaller levels still being encoded come in a later frame (CompleteLevels), so that the frame
        // that first draws a capture waits for its level 0 alone. Decided by whether they were taken
        // in, never by whether they happen to be ready, so runs draw alike.
        if (texture.SmallerLevelsPending()) {
            levelsOnGpu = 1;
            half.baseFrame = gFrame;
        } else {
            levelsOnGpu = texture.StoredLevelCount();
        }
        UploadCompressedLevels(texture, 0, levelsOnGpu);
        half.compressed = HasS3tc();
        // Checked on level 0 alone: the smaller levels are box filters of it, which keep alpha 255,
        // and every encoder here keeps a block of one alpha exact.
        half.opaque = format == TextureFormat::DXT5 &&
                      DxtIsOpaque(texture.LevelData(0).data(), width, height, DxtFormat::DXT5);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelsOnGpu - 1);
    } else {
        const bool rgb = format == TextureFormat::RGB24;
        half.opaque = rgb;  // RGBA32 pixels may change behind the upload (UI atlas rows), so are not checked
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, width, height, 0, rgb ? GL_RGB : GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.RawData().data());
        if (texture.HasMipmaps()) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture.MipmapCount() - 1);
            if (updateMipmaps) {
                // Built on the CPU with the box filter of the compressed chains: the driver's
                // glGenerateMipmap compiles shaders on its first call, the largest single cost of
                // the first frame.
                const std::vector<std::vector<std::uint8_t>> levels =
                    BuildMipChain(texture.RawData().data(), width, height, rgb ? 3 : 4);
                int w = width, h = height;
                for (std::size_t i = 0; i < levels.size(); ++i) {
                    w = std::max(1, w / 2);
                    h = std::max(1, h / 2);
                    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), rgb ? GL_RGB8 : GL_RGBA8, w, h, 0,
                                 rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, levels[i].data());
                }
            }
            levelsOnGpu = texture.MipmapCount();
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        half.compressed = false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    SetSampler(texture, levelsOnGpu);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    half.levels = levelsOnGpu;
    half.uploadedContent = texture.ContentVersion();
    half.uploadedSampler = texture.SamplerVersion();
}

// The smaller levels of a texture uploaded from level 0 alone, waiting for their encoder if need be.
void CompleteLevels(Texture2D& texture, GlTexture& half) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, half.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const int levels = texture.StoredLevelCount();
    UploadCompressedLevels(texture, half.levels, levels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    SetSampler(texture, levels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    half.levels = levels;
}

}  // namespace

GLuint TextureName(Texture2D& texture) {
    RequireContext("Texture2D::GpuTexture");
    GlTexture* half = HalfOf(texture);
    if (!half) {
        auto made = std::make_unique<GlTexture>();
        half = made.get();
        texture.GpuHalf(std::move(made));
    }
    if (!half->name || !IsCurrentGeneration(half->generation) || half->uploadedContent != texture.ContentVersion() ||
        half->uploadedSampler != texture.SamplerVersion()) {
        Upload(texture, *half);
    } else if (texture.IsCompressed() && half->levels < texture.MipmapCount() && gFrame > half->baseFrame) {
        CompleteLevels(texture, *half);
    }
    return half->name;
}

void BeginFrame() { ++gFrame; }

bool IsOpaqueOnGpu(const Texture2D& texture) {
    const GlTexture* half = HalfOf(texture);
    return half && half->name && IsCurrentGeneration(half->generation) && half->uploadedContent == texture.ContentVersion() &&
           half->opaque;
}

// Describes the last upload and does not start one, so a texture that was never uploaded gives
// false.
bool IsCompressedOnGpu(const Texture2D& texture) {
    const GlTexture* half = HalfOf(texture);
    return half && half->compressed;
}

// ---- RenderTarget -------------------------------------------------------------------------------

namespace {

// One framebuffer: its GL names (colour texture, depth buffer: 0 without depth) and what it was
// made for.
struct FramebufferNames {
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;
    GLuint depthBuffer = 0;
    std::uint64_t generation = 0;
    int width = 0, height = 0;
    int depthRequest = 0;  // the rounded request the target was made for
    int depthGranted = 0;  // what the driver gave
    bool clearPending = false;  // reused: still holds its last picture until cleared

    // The names are reset in either case, so a second call finds zeros and deletes nothing. Names
    // from another generation are dropped without a GL call.
    void Delete() {
        if (IsCurrentGeneration(generation)) {
            if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
            if (colorTexture) glDeleteTextures(1, &colorTexture);
            if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
        }
        *this = {};
    }
};

// Framebuffers of released targets, newest last. A capture makes a target of the same size every
// time; taking the last one's memory back spares the driver allocating and faulting in several
// megabytes on the frame the capture starts.
std::vector<FramebufferNames> gParked;

// Owns the framebuffer of one render target. Destroying it parks the names for a later target,
// while Release deletes them at once; CreateFramebuffer uses Release on failure, so an incomplete
// framebuffer is never parked.
struct GlFramebuffer final : GpuResource {
    FramebufferNames names;
    GlFramebuffer() { ++gLive.targets; }
    ~GlFramebuffer() override {
        --gLive.targets;
        Park();
    }
    void Release() { names.Delete(); }
    // Keeps a complete framebuffer of the current context for reuse, dropping the oldest beyond the limit.
    void Park() {
        if (!names.framebuffer || !IsCurrentGeneration(names.generation)) {
            names = {};
            return;
        }
        gParked.push_back(names);
        // The pool entry is now the only holder of these names. Leaving them here as well would
        // give one framebuffer two owners.
        names = {};
        // Each call adds one entry, so removing one is enough to get back to the limit. The oldest
        // is at the front because entries are pushed at the back.
        if (static_cast<int>(gParked.size()) > kParkedTargetLimit) {
            gParked.front().Delete();
            gParked.erase(gParked.begin());
        }
    }
};

// Clears the bound framebuffer whole, as a new one starts (transparent black, far depth), and
// leaves the clear colour, the write masks and the scissor test as they were.
void ClearBoundLikeNew(const FramebufferNames& names) {
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    GLboolean colorMask[4], depthMask = GL_TRUE;
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // glClear obeys the scissor box and the write masks. Unless both are opened first, parts of
    // the previous picture could survive the clear.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | (names.depthBuffer ? GL_DEPTH_BUFFER_BIT : 0));
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthMask);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

// The pending clear of a reused framebuffer, which is bound.
void ClearBoundIfPending(FramebufferNames& names) {
    if (!names.clearPending) return;
    names.clearPending = false;
    ClearBoundLikeNew(names);
}

// The pending clear of a reused framebuffer, done now with the current binding kept.
void ClearPendingNow(FramebufferNames& names) {
    if (!names.clearPending) return;
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    // ClearBoundIfPending works on whatever is bound, so this framebuffer has to be bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, names.framebuffer);
    ClearBoundIfPending(names);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
}

// A parked framebuffer of this size and depth. It is cleared like a new one when it is first bound
// to draw into (BindForDrawing), so that the clear joins the drawing's own batch of work instead of
// being one of its own; any other first use clears it first.
bool Unpark(RenderTarget& target, GlFramebuffer& half) {
    // Searches from the newest entry back. Entries of a context that is gone are skipped and stay
    // in the list until Park pushes them past the limit, where Delete forgets them without a GL
    // call.
    for (auto it = gParked.rbegin(); it != gParked.rend(); ++it) {
        if (!IsCurrentGeneration(it->generation)) continue;
        // Depth is matched on what was asked for, not on what the driver gave: a framebuffer
        // requested with 16 bits but granted 24 still serves the next request for 16.
        if (it->width != target.Width() || it->height != target.Height() || it->depthRequest != target.DepthBits()) continue;
        half.names = *it;
        // The base of a reverse iterator lies one element after the one it refers to, so the base
        // of the next one points exactly at the match. The names are copied first because erase
        // removes the entry.
        gParked.erase(std::next(it).base());
        // Repeats the grant that CreateFramebuffer makes for a new framebuffer, so the target
        // learns the real depth on either path.
        if (half.names.depthGranted > 0) target.GrantDepthBits(half.names.depthGranted);
        half.names.clearPending = true;
        return true;
    }
    return false;
}

// Gives the half a usable framebuffer, parked or new. Anything it still holds is released first,
// and an incomplete result is deleted before the exception leaves, so the half never keeps a
// broken one.
void CreateFramebuffer(RenderTarget& target, GlFramebuffer& half) {
    half.Release();
    RequireContext("RenderTarget");
    if (Unpark(target, half)) return;
    half.names.generation = GlContext::CurrentGeneration();
    const int width = target.Width(), height = target.Height();
    half.names.width = width;
    half.names.height = height;
    // Stored before GrantDepthBits is called below, so that it holds the request, which Unpark
    // compares.
    half.names.depthRequest = target.DepthBits();
    GLint previousTexture = 0, previousFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);

    glGenTextures(1, &half.names.colorTexture);
    glBindTexture(GL_TEXTURE_2D, half.names.colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &half.names.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, half.names.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, half.names.colorTexture, 0);

    const int depthBits = target.DepthBits();
    if (depthBits > 0) {
        // Any positive depth other than 16 or 24 gets the 32-bit float format.
        const GLenum format = depthBits == 16 ? GL_DEPTH_COMPONENT16
                            : depthBits == 24 ? GL_DEPTH_COMPONENT24
                                              : GL_DEPTH_COMPONENT32F;
        glGenRenderbuffers(1, &half.names.depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, half.names.depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, half.names.depthBuffer);
        // The driver may choose another depth than the one requested, so the attachment itself is
        // asked. An answer of 0 is not passed on to the target.
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        if (bits > 0) target.GrantDepthBits(bits);
        half.names.depthGranted = bits;
    }
    // The check needs the new framebuffer bound, so it runs before the bindings are restored. They
    // are restored before the throw, so a failure leaves the caller's framebuffer and texture in
    // place.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        half.Release();
        throw std::runtime_error("RenderTarget \"" + target.Name() + "\" of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " is incomplete (status " + std::to_string(status) + ")");
    }
}

// Creates the framebuffer on first use and again after a change of context. If creation throws,
// the target keeps a half without names, so the next call tries again.
GlFramebuffer& FramebufferOf(RenderTarget& target) {
    auto* half = static_cast<GlFramebuffer*>(target.GpuHalf());
    if (!half) {
        auto made = std::make_unique<GlFramebuffer>();
        half = made.get();
        target.GpuHalf(std::move(made));
    }
    if (!half->names.framebuffer || !IsCurrentGeneration(half->names.generation)) CreateFramebuffer(target, *half);
    return *half;
}

}  // namespace

GLuint FramebufferName(RenderTarget& target) {
    FramebufferNames& names = FramebufferOf(target).names;
    // What the caller will do with the bare name is unknown here, so a clear cannot be left for
    // later as in BindForDrawing.
    ClearPendingNow(names);
    return names.framebuffer;
}

GLuint ColorTextureName(RenderTarget& target) {
    FramebufferNames& names = FramebufferOf(target).names;
    // Sampling the texture before this clear would show the picture of the target that held it
    // earlier.
    ClearPendingNow(names);
    return names.colorTexture;
}

// Null selects the default framebuffer. With TargetClear::ByCaller a pending clear is dropped, so
// the caller has to clear the whole target, or the earlier picture shows through. The target stays
// bound on return, and the viewport is left to the caller.
void BindForDrawing(RenderTarget* target, TargetClear clear) {
    if (!target) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    FramebufferNames& names = FramebufferOf(*target).names;
    glBindFramebuffer(GL_FRAMEBUFFER, names.framebuffer);
    if (clear == TargetClear::ByCaller) names.clearPending = false;
    ClearBoundIfPending(names);
}

// ---- Mesh ---------------------------------------------------------------------------------------

MeshBuffers::MeshBuffers() { ++gLive.meshes; }

// Deletes the GL objects only while their own context is current. BuffersOf sets the generation to
// 0 before replacing an outdated set, which leads to the early return here.
MeshBuffers::~MeshBuffers() {
    --gLive.meshes;
    if (!IsCurrentGeneration(generation)) return;
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
}

// Returns the mesh's buffers, replacing a set from an earlier context with a new one. No GL
// objects are generated here. The reference is good only until the half is replaced, so it should
// not be kept across a change of context.
MeshBuffers& BuffersOf(Mesh& mesh) {
    auto* half = static_cast<MeshBuffers*>(mesh.GpuHalf());
    if (!half || !IsCurrentGeneration(half->generation)) {
        // Names of a context that is gone are forgotten, not deleted.
        if (half) half->generation = 0;
        auto made = std::make_unique<MeshBuffers>();
        half = made.get();
        mesh.GpuHalf(std::move(made));
    }
    return *half;
}

// ---- ColorLut -----------------------------------------------------------------------------------

namespace {
// Carries no content version, unlike GlTexture: LutTextureName uploads once per context and then
// returns the same name for as long as this half stays attached.
struct GlLut final : GpuResource {
    GLuint name = 0;
    std::uint64_t generation = 0;
    GlLut() { ++gLive.luts; }
    ~GlLut() override {
        --gLive.luts;
        if (name && IsCurrentGeneration(generation)) glDeleteTextures(1, &name);
    }
};
}  // namespace

LiveObjectCounts LiveObjects() {
    LiveObjectCounts counts = gLive;
    // Parked framebuffers are counted apart from targets, because the GlFramebuffer that owned
    // them has already lowered that count.
    counts.parkedTargets = static_cast<int>(gParked.size());
    return counts;
}

GLuint LutTextureName(ColorLut& lut) {
    auto* half = static_cast<GlLut*>(lut.GpuHalf());
    if (half && half->name && IsCurrentGeneration(half->generation)) return half->name;
    RequireContext("ColorLut::GpuTexture");
    const auto& entries = lut.Entries();
    const int size = lut.Size();
    // glTexImage3D reads size x size x size texels of 4 bytes, so the table must have at least
    // that many entries: size 16 needs 4096 entries, which make 16384 bytes.
    std::vector<std::uint8_t> bytes(entries.size() * 4);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            // Clamping comes first because converting a float outside the byte's range is
            // undefined. A channel of 0.25 becomes 64.25 after scaling and rounding, and is stored
            // as 64.
            bytes[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(entries[i][c], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        bytes[i * 4 + 3] = 255;
    }
    auto made = std::make_unique<GlLut>();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &previous);
    glGenTextures(1, &made->name);
    glBindTexture(GL_TEXTURE_3D, made->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, size, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Linear filtering blends neighbouring entries along all three axes. Clamping to the edge
    // keeps the first and last entries from being mixed, as repeating would do.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(previous));
    made->generation = GlContext::CurrentGeneration();
    // Read before the move below, which leaves made empty.
    const GLuint name = made->name;
    lut.GpuHalf(std::move(made));
    return name;
}

// ---- Backend ------------------------------------------------------------------------------------

namespace {
// Serves engine code that knows only GraphicsBackend. The screen size comes from the current
// GlContext without a null check, so it may be asked for only while a context lives; GlContext
// installs the backend after setting itself current and removes it when destroyed.
class GlBackend final : public GraphicsBackend {
public:
    int ScreenWidth() const override { return GlContext::Current()->Width(); }
    int ScreenHeight() const override { return GlContext::Current()->Height(); }
    void ReadPixels(RenderTarget* source, int x, int y, int width, int height, int bytesPerPixel, int rowLength,
                    std::uint8_t* dest) override {
        GLint previousRead = 0;
        // Saved before FramebufferName is called, because creating or clearing a framebuffer there
        // binds GL_FRAMEBUFFER, which changes the read binding too.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source ? FramebufferName(*source) : 0);
        // A framebuffer object is read from its colour attachment, while the default framebuffer
        // has no attachments and is read from its back buffer.
        glReadBuffer(source ? GL_COLOR_ATTACHMENT0 : GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The row length counts pixels, and 0 means the width being read. With 100 and 4 bytes per
        // pixel, rows start 400 bytes apart in dest even if fewer pixels are read, so dest must
        // have room for that spacing.
        glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
        glReadPixels(x, y, width, height, bytesPerPixel == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, dest);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    }
};
GlBackend gBackend;
}  // namespace

// The backend is a static object without state of its own, so one context after another can
// install the same instance.
void InstallBackend() { GraphicsBackend::Install(&gBackend); }
void RemoveBackend() { GraphicsBackend::Install(nullptr); }

}  // namespace engine::gl
