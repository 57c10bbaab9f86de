#pragma once
// Texture2D: a shared 2D image asset with a CPU copy of its pixels and a GPU texture.
//
// Pixel rows run from the bottom up (row 0 is the bottom of the picture), matching read-back and
// GL. The CPU copy is the truth: edit it (SetPixel, SetPixels, ReadPixels), then Apply() uploads
// it. Compress() turns the CPU copy into DXT blocks (DXT5 for RGBA, DXT1 for RGB); a compressed
// texture can still be read (decoded) but not edited.
//
// The GPU copy belongs to the graphics backend: it is made or refreshed when a renderer first needs
// the texture after Apply(). Shared through std::shared_ptr; released when the last holder lets go.

#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/GpuResource.h"
#include "engine/render/TextureCompression.h"

namespace engine {

enum class TextureFormat {
    RGBA32,  // four 8-bit channels (the default format)
    RGB24,   // three 8-bit channels
    DXT1,    // compressed, opaque
    DXT5,    // compressed, with alpha
};

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat };

// An 8-bit RGBA colour, as stored in textures.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 FromColor(const Color& c);
    Color ToColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
};

// Whether a texture keeps a mip chain (levels down to 1x1) for minified drawing.
enum class Mipmaps { None, Full };
// What Apply does to the smaller levels: rebuild them from level 0, or leave them as they are.
enum class MipmapUpdate { Keep, Rebuild };
// Compress's encoder for level 0: High runs the refinement passes, Normal one principal-axis fit.
enum class CompressionQuality { Normal, High };

class Texture2D final : public Object {
public:
    // A new texture filled with transparent black (opaque black for RGB24). Throws
    // std::invalid_argument for a size below 1 or a compressed format (compress instead).
    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                             Mipmaps mipmaps = Mipmaps::Full);
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    bool IsCompressed() const { return _format == TextureFormat::DXT1 || _format == TextureFormat::DXT5; }
    bool HasMipmaps() const { return _mipmaps; }
    // Levels down to 1x1 when the texture has mipmaps, else 1.
    int MipmapCount() const;

    FilterMode Filter() const { return _filter; }
    void Filter(FilterMode mode);
    WrapMode Wrap() const { return _wrap; }
    void Wrap(WrapMode mode);

    // ---- CPU pixels ------------------------------------------------------------------------
    // Level 0 as stored: packed pixels (4 or 3 bytes each) or DXT blocks when compressed.
    std::span<const std::uint8_t> RawData() const {
        Materialize();
        return _levels.front();
    }
    // Stored data of a mip level; only compressed textures keep levels above 0 on the CPU.
    std::span<const std::uint8_t> LevelData(int level) const;
    int StoredLevelCount() const {
        MaterializeAllLevels();
        return static_cast<int>(_levels.size());
    }
    // The pixel at (x, y) (clamped to the texture); decodes compressed data.
    Color32 GetPixel(int x, int y) const;
    // Level 0 as RGBA, rows bottom-up; decodes compressed data.
    std::vector<std::uint8_t> GetPixelsRGBA() const;
    // Edits (uncompressed only; throw std::logic_error on a compressed texture).
    void SetPixel(int x, int y, Color32 color);
    void SetPixels(std::span<const std::uint8_t> rgba);  // width * height RGBA pixels
    // The same taking the buffer over (no copy for an RGBA32 texture): for pixels made elsewhere.
    void SetPixels(ByteBuffer&& rgba);
    void Fill(Color32 color);

    // Copies `source` (pixels, origin bottom left) of the active render target (RenderTarget::Active(),
    // none = the screen) into the CPU copy at (destX, destY). Needs a GL context. Throws
    // std::out_of_range when the rectangle leaves the target or the texture, and std::logic_error on
    // a compressed texture. The GPU copy changes only at Apply().
    void ReadPixels(const Rect& source, int destX, int destY);

    // Marks the CPU copy for upload; with MipmapUpdate::Rebuild the smaller levels are rebuilt from level 0.
    // The upload happens when a renderer first needs the texture.
    void Apply(MipmapUpdate mipmaps = MipmapUpdate::Rebuild);

    // Compresses the CPU copy (DXT5 for RGBA32, DXT1 for RGB24) for upload. With mipmaps, every
    // level is rebuilt from level 0 and compressed. CompressionQuality::High runs the encoder's refinement on
    // level 0; the smaller levels, seen when the picture is minified, use kMipLevelQuality.
    // No effect on a texture that is already compressed.
    void Compress(CompressionQuality quality);

    // Compress, with the encoding off the calling thread (CompressDxtWithMipmapsInBackground): the
    // texture is compressed from this call on (format, size and versions as after Compress), and
    // the first read of its data, by the caller or by a renderer's upload, waits for the encoder if it
    // has not finished; a failure of the encoder is rethrown there. Level 0 is encoded first: a read
    // of level 0 alone (RawData, GetPixel, GetPixelsRGBA, LevelData(0)) waits for that level only,
    // while a read of a smaller level or of the level count waits for them all. Without mipmaps it
    // compresses at once. No effect on a texture that is already compressed.
    void CompressInBackground(CompressionQuality quality);
    // Whether a background compression has not been taken in yet (its data is read at the next access).
    bool CompressionPending() const { return _pendingBase.valid() || _pendingSmaller.valid(); }
    // Whether the smaller levels of a background compression have not been taken in yet (level 0 may
    // have been). A renderer that meets such a texture may draw it from level 0 alone for now.
    bool SmallerLevelsPending() const { return _pendingSmaller.valid(); }

    // Takes blocks compressed elsewhere (CompressDxtWithMipmapsInBackground of this texture's
    // pixels) as its content: DXT5 for an RGBA32 texture, DXT1 for RGB24, one level per mip level of
    // the texture (just level 0 without mipmaps), each of its level's byte size. Throws
    // std::invalid_argument naming the texture when they do not fit, std::logic_error when the
    // texture is already compressed.
    void SetCompressedLevels(std::vector<ByteBuffer> levels);

    // ---- For the graphics backend --------------------------------------------------------------
    // The backend's copy (null until first drawn), and what it follows: the content version grows at
    // every Apply and Compress, the sampler version at every filter or wrap change. The mipmap
    // version is the content version of the last Apply that asked for mipmaps to be rebuilt.
    GpuResource* GpuHalf() const { return _gpu.get(); }
    void GpuHalf(std::unique_ptr<GpuResource> half) { _gpu = std::move(half); }
    std::uint64_t ContentVersion() const { return _contentVersion; }
    std::uint64_t SamplerVersion() const { return _samplerVersion; }
    std::uint64_t MipmapVersion() const { return _mipmapVersion; }

private:
    Texture2D(int width, int height, TextureFormat format, Mipmaps mipmaps);
    int BytesPerPixel() const;
    void RequireEditable(const char* what) const;
    // A new texture's pixels are cleared on first use, unless a write covering all of them comes
    // first; a background compression's blocks are taken in (waiting for them) on first use.
    void Materialize() const;
    // Materialize, and the smaller levels of a background compression taken in too.
    void MaterializeAllLevels() const;
    // Throws std::invalid_argument naming the texture unless `levels` are its mip levels in `dxt`.
    void CheckCompressedLevels(const std::vector<ByteBuffer>& levels, DxtFormat dxt) const;

    int _width;
    int _height;
    TextureFormat _format;
    bool _mipmaps;
    FilterMode _filter = FilterMode::Bilinear;
    WrapMode _wrap = WrapMode::Clamp;
    mutable std::vector<ByteBuffer> _levels;
    mutable bool _pendingClear = true;  // level 0 is logically transparent black but not yet written
    // Blocks still being encoded by CompressInBackground, level 0 and the smaller levels; only this
    // texture's owner thread takes them.
    mutable std::future<ByteBuffer> _pendingBase;
    mutable std::future<std::vector<ByteBuffer>> _pendingSmaller;
    mutable std::function<void()> _helpWithBase;  // the waiting thread's share of level 0 (see PendingDxtLevels)
    mutable std::exception_ptr _compressionError;

    std::unique_ptr<GpuResource> _gpu;
    std::uint64_t _contentVersion = 1;
    std::uint64_t _samplerVersion = 1;
    std::uint64_t _mipmapVersion = 1;
};

// The smaller levels of an image: level i + 1 halves level i (rounded down, at least 1) with a
// box filter. Returned levels exclude level 0. Used for compressed mip chains.
std::vector<std::vector<std::uint8_t>> BuildMipChain(const std::uint8_t* pixels, int width, int height,
                                                     int bytesPerPixel);

}  // namespace engine
