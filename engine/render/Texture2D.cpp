#include "engine/render/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCompression.h"
#include "engine/render/WorkerPool.h"

namespace engine {

namespace {
// What Compress turns an uncompressed format into, and back.
DxtFormat EncoderFormat(TextureFormat format) { return format == TextureFormat::RGBA32 ? DxtFormat::DXT5 : DxtFormat::DXT1; }
TextureFormat CompressedFormat(DxtFormat dxt) { return dxt == DxtFormat::DXT5 ? TextureFormat::DXT5 : TextureFormat::DXT1; }
DxtFormat StoredFormat(TextureFormat compressed) { return compressed == TextureFormat::DXT5 ? DxtFormat::DXT5 : DxtFormat::DXT1; }
DxtQuality EncoderQuality(CompressionQuality quality) {
    return quality == CompressionQuality::High ? DxtQuality::High : DxtQuality::Normal;
}
}  // namespace
namespace {
// std::lround of v * 255 for v in 0..1, without the library call (colours are converted per pixel):
// the product is a float of at most 255, so adding one half in double is exact and truncating the
// non-negative sum rounds halves up, as lround does.
std::uint8_t ToByte(float v) {
    const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
}  // namespace

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, Mipmaps mipmaps) {
    if (width < 1 || height < 1) throw std::invalid_argument("Texture2D: invalid size " + SizeText(width, height));
    if (format == TextureFormat::DXT1 || format == TextureFormat::DXT5) {
        throw std::invalid_argument("Texture2D: create an RGBA32 or RGB24 texture and compress it");
    }
    return std::shared_ptr<Texture2D>(new Texture2D(width, height, format, mipmaps));
}

Texture2D::Texture2D(int width, int height, TextureFormat format, Mipmaps mipmaps)
    : _width(width), _height(height), _format(format), _mipmaps(mipmaps == Mipmaps::Full) {
    Name("Texture2D");
    _levels.push_back(TakeByteBuffer(static_cast<std::size_t>(width) * height * BytesPerPixel()));
}

void Texture2D::Materialize() const {
    if (_compressionError) std::rethrow_exception(_compressionError);
    if (_pendingBase.valid()) {
        try {
            // Encode what is left of level 0 here rather than sleep until the encoder's threads have.
            if (_helpWithBase) std::exchange(_helpWithBase, {})();
            ByteBuffer base = _pendingBase.get();
            if (base.size() != DxtByteSize(_width, _height, StoredFormat(_format))) {
                throw std::invalid_argument("Texture2D \"" + Name() + "\": the encoder gave level 0 " +
                                            std::to_string(base.size()) + " bytes");
            }
            _levels.assign(1, std::move(base));
        } catch (...) {
            // The pixels went to the encoder: every later read reports the same failure.
            _compressionError = std::current_exception();
            throw;
        }
        return;
    }
    if (!_pendingClear) return;
    _pendingClear = false;
    // All zero: transparent black, or opaque black for RGB24, which stores no alpha.
    std::fill(_levels[0].begin(), _levels[0].end(), std::uint8_t{0});
}

void Texture2D::MaterializeAllLevels() const {
    Materialize();
    if (!_pendingSmaller.valid()) return;
    try {
        std::vector<ByteBuffer> levels;
        levels.reserve(static_cast<std::size_t>(MipmapCount()));
        levels.push_back(std::move(_levels.front()));
        for (ByteBuffer& level : _pendingSmaller.get()) levels.push_back(std::move(level));
        CheckCompressedLevels(levels, StoredFormat(_format));
        _levels = std::move(levels);
    } catch (...) {
        _compressionError = std::current_exception();
        throw;
    }
}

Texture2D::~Texture2D() = default;

int Texture2D::MipmapCount() const {
    if (!_mipmaps) return 1;
    return static_cast<int>(std::bit_width(static_cast<unsigned>(std::max(_width, _height))));
}

int Texture2D::BytesPerPixel() const { return _format == TextureFormat::RGB24 ? 3 : 4; }

void Texture2D::Filter(FilterMode mode) {
    _filter = mode;
    ++_samplerVersion;
}

void Texture2D::Wrap(WrapMode mode) {
    _wrap = mode;
    ++_samplerVersion;
}

std::span<const std::uint8_t> Texture2D::LevelData(int level) const {
    if (level == 0) Materialize();
    else MaterializeAllLevels();
    if (level < 0 || level >= static_cast<int>(_levels.size())) {
        throw std::out_of_range("Texture2D \"" + Name() + "\": no stored level " + std::to_string(level));
    }
    return _levels[static_cast<std::size_t>(level)];
}

void Texture2D::RequireEditable(const char* what) const {
    if (IsCompressed()) throw std::logic_error(std::string("Texture2D \"") + Name() + "\": " + what + " on a compressed texture");
}

Color32 Texture2D::GetPixel(int x, int y) const {
    Materialize();
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    if (IsCompressed()) {
        // Decode just the block holding the pixel.
        const DxtFormat dxt = StoredFormat(_format);
        const int blockBytes = dxt == DxtFormat::DXT5 ? 16 : 8;
        const int blocksWide = (_width + 3) / 4;
        const std::uint8_t* block = _levels[0].data() + (static_cast<std::size_t>(y / 4) * blocksWide + x / 4) * blockBytes;
        const auto decoded = DecodeDxt(block, 4, 4, dxt);
        const std::uint8_t* p = decoded.data() + ((y % 4) * 4 + (x % 4)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    const int bpp = BytesPerPixel();
    const std::uint8_t* p = _levels[0].data() + (static_cast<std::size_t>(y) * _width + x) * bpp;
    return {p[0], p[1], p[2], bpp == 4 ? p[3] : std::uint8_t{255}};
}

std::vector<std::uint8_t> Texture2D::GetPixelsRGBA() const {
    Materialize();
    if (_format == TextureFormat::DXT5) return DecodeDxt(_levels[0].data(), _width, _height, DxtFormat::DXT5);
    if (_format == TextureFormat::DXT1) return DecodeDxt(_levels[0].data(), _width, _height, DxtFormat::DXT1);
    if (_format == TextureFormat::RGBA32) return std::vector<std::uint8_t>(_levels[0].begin(), _levels[0].end());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(_width) * _height * 4);
    const std::uint8_t* src = _levels[0].data();
    for (std::size_t i = 0, n = static_cast<std::size_t>(_width) * _height; i < n; ++i) {
        out[i * 4] = src[i * 3];
        out[i * 4 + 1] = src[i * 3 + 1];
        out[i * 4 + 2] = src[i * 3 + 2];
        out[i * 4 + 3] = 255;
    }
    return out;
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    RequireEditable("SetPixel");
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;  // outside: ignored, like a clipped draw
    Materialize();
    const int bpp = BytesPerPixel();
    std::uint8_t* p = _levels[0].data() + (static_cast<std::size_t>(y) * _width + x) * bpp;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    if (bpp == 4) p[3] = color.a;
}

void Texture2D::SetPixels(ByteBuffer&& rgba) {
    if (_format != TextureFormat::RGBA32 || IsCompressed() ||
        rgba.size() != static_cast<std::size_t>(_width) * _height * 4) {
        SetPixels(std::span<const std::uint8_t>(rgba));  // converts, or refuses with its message
        return;
    }
    _pendingClear = false;
    _levels[0] = std::move(rgba);
}

void Texture2D::SetPixels(std::span<const std::uint8_t> rgba) {
    RequireEditable("SetPixels");
    const std::size_t count = static_cast<std::size_t>(_width) * _height;
    if (rgba.size() != count * 4) {
        throw std::invalid_argument("Texture2D \"" + Name() + "\": SetPixels needs " + std::to_string(count * 4) +
                                    " bytes, got " + std::to_string(rgba.size()));
    }
    _pendingClear = false;  // every pixel is written below
    if (_format == TextureFormat::RGBA32) {
        std::copy(rgba.begin(), rgba.end(), _levels[0].begin());
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        _levels[0][i * 3] = rgba[i * 4];
        _levels[0][i * 3 + 1] = rgba[i * 4 + 1];
        _levels[0][i * 3 + 2] = rgba[i * 4 + 2];
    }
}

void Texture2D::Fill(Color32 color) {
    RequireEditable("Fill");
    const int bpp = BytesPerPixel();
    const std::uint8_t c[4] = {color.r, color.g, color.b, color.a};
    auto& data = _levels[0];
    // One pixel, then the filled part copied onto the rest, doubling: a few large copies instead of a
    // loop over every pixel (the UI atlas alone is 8 MB).
    std::copy(c, c + bpp, data.begin());
    for (std::size_t filled = bpp; filled < data.size();) {
        const std::size_t chunk = std::min(filled, data.size() - filled);
        std::copy_n(data.begin(), chunk, data.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += chunk;
    }
    _pendingClear = false;
}

void Texture2D::Compress(CompressionQuality compression) {
    if (IsCompressed()) return;
    Materialize();
    const int bpp = BytesPerPixel();
    const DxtFormat dxt = EncoderFormat(_format);
    const DxtQuality quality = EncoderQuality(compression);
    if (_mipmaps) {
        _levels = CompressDxtWithMipmaps(_levels[0].data(), _width, _height, bpp, dxt, quality);
    } else {
        _levels = CompressDxtImages({{_levels[0].data(), _width, _height, quality}}, bpp, dxt);
    }
    _format = CompressedFormat(dxt);
    ++_contentVersion;
}

void Texture2D::CompressInBackground(CompressionQuality compression) {
    if (IsCompressed()) return;
    if (!_mipmaps) {
        Compress(compression);
        return;
    }
    Materialize();
    const int bpp = BytesPerPixel();
    const DxtFormat dxt = EncoderFormat(_format);
    const DxtQuality quality = EncoderQuality(compression);
    // The encoder owns the pixels from here; the texture holds only the promise of its blocks.
    ByteBuffer pixels = std::move(_levels[0]);
    _levels.clear();
    PendingDxtLevels pending = CompressDxtWithMipmapsInBackground(std::move(pixels), _width, _height, bpp, dxt, quality);
    _pendingBase = std::move(pending.base);
    _pendingSmaller = std::move(pending.smaller);
    _helpWithBase = std::move(pending.helpWithBase);
    _format = CompressedFormat(dxt);
    ++_contentVersion;
}

void Texture2D::CheckCompressedLevels(const std::vector<ByteBuffer>& levels, DxtFormat dxt) const {
    const int expected = MipmapCount();
    if (static_cast<int>(levels.size()) != expected) {
        throw std::invalid_argument("Texture2D \"" + Name() + "\": " + std::to_string(levels.size()) +
                                    " compressed levels given for " + std::to_string(expected) + " levels");
    }
    int w = _width, h = _height;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        if (levels[level].size() != DxtByteSize(w, h, dxt)) {
            throw std::invalid_argument("Texture2D \"" + Name() + "\": compressed level " + std::to_string(level) + " has " +
                                        std::to_string(levels[level].size()) + " bytes, not " +
                                        std::to_string(DxtByteSize(w, h, dxt)));
        }
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

void Texture2D::SetCompressedLevels(std::vector<ByteBuffer> levels) {
    if (IsCompressed()) throw std::logic_error("Texture2D \"" + Name() + "\": already compressed");
    const DxtFormat dxt = EncoderFormat(_format);
    CheckCompressedLevels(levels, dxt);
    _pendingClear = false;
    _levels = std::move(levels);
    _format = CompressedFormat(dxt);
    ++_contentVersion;
    _mipmapVersion = _contentVersion;
}

void Texture2D::Apply(MipmapUpdate mipmaps) {
    // The upload itself waits for the first draw that needs the texture: a capture that compresses
    // right after applying then uploads only the compressed blocks.
    ++_contentVersion;
    if (mipmaps == MipmapUpdate::Rebuild) _mipmapVersion = _contentVersion;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    RequireEditable("ReadPixels");
    GraphicsBackend& backend = GraphicsBackend::Require("Texture2D::ReadPixels");
    const auto active = RenderTarget::Active();
    const int sourceWidth = active ? active->Width() : backend.ScreenWidth();
    const int sourceHeight = active ? active->Height() : backend.ScreenHeight();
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
    const int bpp = BytesPerPixel();
    std::uint8_t* dest = _levels[0].data() + (static_cast<std::size_t>(destY) * _width + destX) * bpp;
    backend.ReadPixels(active.get(), x, y, w, h, bpp, _width, dest);
}

std::vector<std::vector<std::uint8_t>> BuildMipChain(const std::uint8_t* pixels, int width, int height,
                                                     int bytesPerPixel) {
    std::vector<std::vector<std::uint8_t>> chain;
    const std::uint8_t* src = pixels;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<std::uint8_t> level(static_cast<std::size_t>(nw) * nh * bytesPerPixel);
        const std::size_t srcStride = static_cast<std::size_t>(w) * bytesPerPixel;
        const std::size_t dstStride = static_cast<std::size_t>(nw) * bytesPerPixel;
        auto rows = [&, src, w, h, nw](int first, int last) {
            for (int y = first; y < last; ++y) {
                const std::uint8_t* r0 = src + static_cast<std::size_t>(std::min(y * 2, h - 1)) * srcStride;
                const std::uint8_t* r1 = src + static_cast<std::size_t>(std::min(y * 2 + 1, h - 1)) * srcStride;
                std::uint8_t* d = level.data() + static_cast<std::size_t>(y) * dstStride;
                for (int x = 0; x < nw; ++x) {
                    const std::size_t a = static_cast<std::size_t>(std::min(x * 2, w - 1)) * bytesPerPixel;
                    const std::size_t b = static_cast<std::size_t>(std::min(x * 2 + 1, w - 1)) * bytesPerPixel;
                    for (int c = 0; c < bytesPerPixel; ++c) {
                        d[c] = static_cast<std::uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) >> 2);
                    }
                    d += bytesPerPixel;
                }
            }
        };
        // Large levels are split over the pool in bands of rows; small ones are not worth the hand-over.
        constexpr int kBand = 16;
        if (nh >= 4 * kBand) {
            WorkerPool::Shared().Run((nh + kBand - 1) / kBand, [&](int band) { rows(band * kBand, std::min(nh, (band + 1) * kBand)); });
        } else {
            rows(0, nh);
        }
        chain.push_back(std::move(level));
        src = chain.back().data();
        w = nw;
        h = nh;
    }
    return chain;
}

}  // namespace engine
