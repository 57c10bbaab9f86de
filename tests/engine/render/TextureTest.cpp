#include "tests/engine/render/RenderFixture.h"

#include <algorithm>
#include <array>
#include <epoxy/gl.h>

#include <cmath>
#include <random>
#include <tuple>

#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCompression.h"
#include "engine/render/WorkerPool.h"
#include "engine/render/gl/GlResources.h"

namespace engine::test {
namespace {

// Mean absolute error per channel between two RGBA images (alpha included).
std::array<double, 4> MeanError(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::array<double, 4> sum{};
    for (std::size_t i = 0; i < a.size(); ++i) sum[i % 4] += std::abs(int(a[i]) - int(b[i]));
    for (double& s : sum) s /= static_cast<double>(a.size() / 4);
    return sum;
}

// Every level of a background compression, level 0 first.
std::vector<ByteBuffer> Joined(PendingDxtLevels pending) {
    std::vector<ByteBuffer> levels;
    levels.push_back(pending.base.get());
    for (ByteBuffer& level : pending.smaller.get()) levels.push_back(std::move(level));
    return levels;
}

// A photo-like test image: smooth gradients, a few hard edges and mild noise.

std::vector<std::uint8_t> TestImage(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-4, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const bool inside = (x / 37 + y / 53) % 3 == 0;
            p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + noise(random), 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp((inside ? 200 : 60) + noise(random), 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(y * 255 / height + noise(random), 0, 255));
            p[3] = 255;
        }
    }
    return rgba;
}

// Compressed bytes stay the same whatever the number of threads, and odd sizes encode their edges.
TEST(TextureCompression, SameBytesWhateverTheThreadCountAndOddSizesDecodeBack) {
    const auto image = TestImage(702, 1248);
    const auto single = CompressDxt(image.data(), 702, 1248, 4, DxtFormat::DXT5, DxtQuality::High, 1);
    EXPECT_EQ(single.size(), DxtByteSize(702, 1248, DxtFormat::DXT5));
    EXPECT_EQ(single.size(), 176u * 312u * 16u);
    for (int threads : {2, 3, 7, 0}) {
        EXPECT_EQ(CompressDxt(image.data(), 702, 1248, 4, DxtFormat::DXT5, DxtQuality::High, threads), single)
            << threads << " threads";
    }
    EXPECT_GE(WorkerPool::Shared().Size(), 1);
    EXPECT_LE(WorkerPool::Shared().Size(), UsableCoreCount());

    // Partial edge blocks: a two-colour pattern is exact up to the 5:6:5 rounding of the endpoints.
    for (auto [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{4, 9}}) {
        std::vector<std::uint8_t> small(static_cast<std::size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i) {
            const bool first = (i % w + i / w) % 3 == 0;
            const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(first ? 230 : 20), 120,
                                           static_cast<std::uint8_t>(first ? 40 : 200), 255};
            std::copy(pixel, pixel + 4, small.begin() + i * 4);
        }
        for (DxtFormat format : {DxtFormat::DXT1, DxtFormat::DXT5}) {
            const auto blocks = CompressDxt(small.data(), w, h, 4, format, DxtQuality::High);
            const auto decoded = DecodeDxt(blocks.data(), w, h, format);
            ASSERT_EQ(decoded.size(), small.size());
            const auto error = MeanError(small, decoded);
            for (int c = 0; c < 3; ++c) EXPECT_LE(error[c], 5.0) << w << "x" << h << " channel " << c;
        }
    }
    EXPECT_THROW(CompressDxt(image.data(), 0, 4, 4, DxtFormat::DXT1, DxtQuality::High), std::invalid_argument);
}

// The fused mip compression gives the very bytes of building the chain first and compressing each
// level after, for odd sizes too, whatever the number of threads.
TEST(TextureCompression, MipmapsBuiltInsideTheTasksMatchTheChainBuiltFirst) {
    for (auto [w, h] : {std::pair{702, 1248}, std::pair{37, 13}, std::pair{1, 6}}) {
        const auto image = TestImage(w, h);
        const auto chain = BuildMipChain(image.data(), w, h, 4);
        std::vector<DxtSource> sources{{image.data(), w, h, DxtQuality::High}};
        int lw = w, lh = h;
        for (const auto& level : chain) {
            lw = std::max(1, lw / 2);
            lh = std::max(1, lh / 2);
            sources.push_back({level.data(), lw, lh, kMipLevelQuality});
        }
        const auto expected = CompressDxtImages(sources, 4, DxtFormat::DXT5);
        EXPECT_EQ(CompressDxtWithMipmaps(image.data(), w, h, 4, DxtFormat::DXT5, DxtQuality::High), expected) << w << "x" << h;
        EXPECT_EQ(CompressDxtWithMipmaps(image.data(), w, h, 4, DxtFormat::DXT5, DxtQuality::High, 1), expected) << w << "x" << h;
        // Off the main thread, on the background compressor's own pool: the very same bytes.
        EXPECT_EQ(Joined(CompressDxtWithMipmapsInBackground(ByteBuffer(image.begin(), image.end()), w, h, 4,
                                                            DxtFormat::DXT5, DxtQuality::High)),
                  expected)
            << w << "x" << h;
        // With the waiting thread encoding level 0's rows nobody has taken yet: the same bytes.
        PendingDxtLevels helped = CompressDxtWithMipmapsInBackground(ByteBuffer(image.begin(), image.end()), w, h, 4,
                                                                     DxtFormat::DXT5, DxtQuality::High);
        ASSERT_TRUE(helped.helpWithBase);
        helped.helpWithBase();
        EXPECT_EQ(Joined(std::move(helped)), expected) << w << "x" << h << ", helped";
    }
}

// Blocks compressed elsewhere become the texture's content when they fit it level by level, and are
// refused with the texture's name when they do not.
// An image the encoder refuses: both futures report the encoder's message, and no work is offered.
TEST(TextureCompression, ABackgroundCompressionOfABadImageFailsThroughBothFutures) {
    for (auto [w, h, bpp] : {std::tuple{0, 4, 4}, std::tuple{4, 4, 2}}) {
        PendingDxtLevels pending = CompressDxtWithMipmapsInBackground(ByteBuffer(64), w, h, bpp, DxtFormat::DXT5, DxtQuality::High);
        EXPECT_FALSE(pending.helpWithBase);
        EXPECT_THROW(pending.base.get(), std::invalid_argument) << w << "x" << h << " at " << bpp;
        EXPECT_THROW(pending.smaller.get(), std::invalid_argument) << w << "x" << h << " at " << bpp;
    }
}

TEST(TextureCompression, CompressedLevelsFromTheBackgroundFitTheTextureOrAreRefused) {
    const auto image = TestImage(37, 13);
    auto blocks = Joined(CompressDxtWithMipmapsInBackground(ByteBuffer(image.begin(), image.end()), 37, 13, 4,
                                                            DxtFormat::DXT5, DxtQuality::High));
    auto texture = Texture2D::Create(37, 13, TextureFormat::RGBA32, Mipmaps::Full);
    texture->Name("Background Blocks");
    auto missingLevel = blocks;
    missingLevel.pop_back();
    auto shortLevel = blocks;
    shortLevel[1].resize(shortLevel[1].size() - 16);
    for (auto* bad : {&missingLevel, &shortLevel}) {
        try {
            texture->SetCompressedLevels(*bad);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("Background Blocks"), std::string::npos) << e.what();
        }
        EXPECT_EQ(texture->Format(), TextureFormat::RGBA32);
    }
    const std::uint64_t before = texture->ContentVersion();
    texture->SetCompressedLevels(blocks);
    EXPECT_EQ(texture->Format(), TextureFormat::DXT5);
    EXPECT_GT(texture->ContentVersion(), before);
    EXPECT_EQ(texture->StoredLevelCount(), texture->MipmapCount());
    EXPECT_EQ(texture->GetPixelsRGBA(), DecodeDxt(blocks[0].data(), 37, 13, DxtFormat::DXT5));
    const auto level1 = texture->LevelData(1);
    EXPECT_TRUE(std::equal(level1.begin(), level1.end(), blocks[1].begin(), blocks[1].end()));
    EXPECT_THROW(texture->SetCompressedLevels(blocks), std::logic_error);
}

// A texture compressed in the background is compressed at once to its callers and holds the very
// blocks Compress would make once read; without mipmaps it compresses on the spot. A texture let go
// while its encoder still runs leaves nothing behind.
TEST(TextureCompression, BackgroundCompressionIsTheSameTextureAsCompressOnceRead) {
    const auto image = TestImage(61, 29);
    for (const Mipmaps mipmaps : {Mipmaps::Full, Mipmaps::None}) {
        auto now = Texture2D::Create(61, 29, TextureFormat::RGBA32, mipmaps);
        auto later = Texture2D::Create(61, 29, TextureFormat::RGBA32, mipmaps);
        now->SetPixels(image);
        later->SetPixels(image);
        now->Compress(CompressionQuality::High);
        const std::uint64_t before = later->ContentVersion();
        later->CompressInBackground(CompressionQuality::High);
        EXPECT_EQ(later->Format(), TextureFormat::DXT5);
        EXPECT_GT(later->ContentVersion(), before);
        EXPECT_THROW(later->SetPixel(0, 0, Color32{}), std::logic_error);
        later->CompressInBackground(CompressionQuality::Normal);  // already compressed: no effect
        ASSERT_EQ(later->StoredLevelCount(), now->StoredLevelCount());
        EXPECT_FALSE(later->CompressionPending());
        for (int level = 0; level < now->StoredLevelCount(); ++level) {
            const auto a = now->LevelData(level), b = later->LevelData(level);
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "level " << level;
        }
    }
    for (int i = 0; i < 8; ++i) {
        auto dropped = Texture2D::Create(512, 512, TextureFormat::RGBA32, Mipmaps::Full);
        dropped->Fill(Color32{10, 20, 30, 255});
        dropped->CompressInBackground(CompressionQuality::High);
    }
    // The jobs run in order: this one's smaller levels coming means the dropped ones are done too
    // (its level 0 may come sooner: the reading thread encodes what is left of it).
    auto last = Texture2D::Create(8, 8, TextureFormat::RGBA32, Mipmaps::Full);
    last->CompressInBackground(CompressionQuality::High);
    EXPECT_TRUE(last->CompressionPending());
    EXPECT_EQ(last->GetPixel(3, 3), (Color32{0, 0, 0, 0}));
    EXPECT_TRUE(last->SmallerLevelsPending());
    EXPECT_EQ(last->StoredLevelCount(), last->MipmapCount());
    EXPECT_FALSE(last->CompressionPending());
}

// The encoder gives a large image's pixels back once done, and the next texture of that byte size reads
// into them: still a new texture, transparent black until written. Small buffers are not kept, and
// only the newest few are.
TEST(TextureCompression, LargePixelBuffersComeBackForTheNextTextureOfTheirSize) {
    constexpr int w = 640, h = 480;
    constexpr std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    DropPooledByteBuffers();  // what earlier tests in this process left

    const auto image = TestImage(w, h);
    ByteBuffer pixels(image.begin(), image.end());
    const std::uint8_t* where = pixels.data();
    const auto blocks = Joined(CompressDxtWithMipmapsInBackground(std::move(pixels), w, h, 4, DxtFormat::DXT5, DxtQuality::Fast));
    EXPECT_EQ(blocks, CompressDxtWithMipmaps(image.data(), w, h, 4, DxtFormat::DXT5, DxtQuality::Fast));
    ASSERT_EQ(PooledByteBuffers(), 1);
    EXPECT_NE(TakeByteBuffer(bytes + 4).data(), where) << "another size gets a buffer of its own";
    auto texture = Texture2D::Create(w, h, TextureFormat::RGBA32, Mipmaps::None);
    EXPECT_EQ(PooledByteBuffers(), 0) << "the texture took the kept buffer";
    EXPECT_EQ(texture->GetPixel(w / 2, h / 2), (Color32{0, 0, 0, 0})) << "the old picture shows through";
    EXPECT_EQ(texture->GetPixel(0, 0), (Color32{0, 0, 0, 0}));

    GiveBackByteBuffer(ByteBuffer(kPooledMinBytes - 1));
    EXPECT_EQ(PooledByteBuffers(), 0);
    std::vector<const std::uint8_t*> given;
    for (int i = 0; i < kPooledBuffers + 2; ++i) {
        ByteBuffer buffer(kPooledMinBytes);
        given.push_back(buffer.data());
        GiveBackByteBuffer(std::move(buffer));
    }
    EXPECT_EQ(PooledByteBuffers(), kPooledBuffers);
    EXPECT_EQ(TakeByteBuffer(kPooledMinBytes).data(), given.back()) << "the newest is taken first";
    DropPooledByteBuffers();
}

// The quick one-pass encoder (used for mip levels) is coarser than the careful one but still close,
// for colour and alpha alike, and a one-colour block is exact.
TEST(TextureCompression, FastEncoderStaysCloseToThePicture) {
    auto image = TestImage(96, 64);
    for (std::size_t i = 3; i < image.size(); i += 4) image[i] = static_cast<std::uint8_t>((i / 4) % 96 * 255 / 95);
    for (DxtFormat format : {DxtFormat::DXT1, DxtFormat::DXT5}) {
        const auto fast = CompressDxtImages({{image.data(), 96, 64, DxtQuality::Fast}}, 4, format).front();
        const auto careful = CompressDxtImages({{image.data(), 96, 64, DxtQuality::High}}, 4, format).front();
        const auto fastError = MeanError(image, DecodeDxt(fast.data(), 96, 64, format));
        const auto carefulError = MeanError(image, DecodeDxt(careful.data(), 96, 64, format));
        for (int c = 0; c < 3; ++c) {
            EXPECT_LT(fastError[c], 6.0) << "channel " << c;
            EXPECT_LT(fastError[c], carefulError[c] * 3.0 + 1.0) << "channel " << c;
        }
        if (format == DxtFormat::DXT5) {
            EXPECT_LT(fastError[3], 2.0);
        }
    }
    std::vector<std::uint8_t> flat(16 * 4);
    for (std::size_t i = 0; i < flat.size(); i += 4) {
        flat[i] = 255, flat[i + 1] = 0, flat[i + 2] = 255, flat[i + 3] = 128;
    }
    const auto block = CompressDxtImages({{flat.data(), 4, 4, DxtQuality::Fast}}, 4, DxtFormat::DXT5).front();
    EXPECT_EQ(DecodeDxt(block.data(), 4, 4, DxtFormat::DXT5), flat);
}

// A block split between two colours (an edge: a shirt against the backdrop) comes back as those two
// colours from every encoder, whichever way the colours' channels run against each other: a yellow
// shirt on grey has red and green rising where blue falls, which a box fit along the wrong diagonal
// turns into a halo of colours that are in neither. The error left is the 5-6-5 rounding and the
// fast encoder's inset of the endpoints (a sixteenth of each channel's range).
TEST(TextureCompression, TwoColourEdgeBlocksKeepBothColours) {
    struct Edge {
        const char* name;
        std::array<std::uint8_t, 3> a, b;
    };
    const Edge edges[] = {
        {"yellow on grey", {250, 214, 40}, {150, 150, 152}},
        {"red on cyan", {230, 40, 40}, {40, 220, 230}},
        {"magenta on green", {230, 60, 200}, {60, 200, 70}},
        {"navy on white", {30, 40, 110}, {245, 245, 245}},
        {"skin on dark grey", {225, 170, 130}, {50, 52, 60}},
    };
    for (const Edge& edge : edges) {
        // Columns 0..1 one colour, 2..3 the other, plus a diagonal split.
        for (bool diagonal : {false, true}) {
            std::vector<std::uint8_t> block(16 * 4);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const bool first = diagonal ? x + y < 4 : x < 2;
                    const auto& c = first ? edge.a : edge.b;
                    std::uint8_t* p = &block[static_cast<std::size_t>(y * 4 + x) * 4];
                    p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
                }
            }
            for (DxtQuality quality : {DxtQuality::Fast, DxtQuality::Normal, DxtQuality::High}) {
                const auto blocks = CompressDxtImages({{block.data(), 4, 4, quality}}, 4, DxtFormat::DXT5).front();
                const auto decoded = DecodeDxt(blocks.data(), 4, 4, DxtFormat::DXT5);
                int worst = 0;
                for (std::size_t i = 0; i < block.size(); i += 4) {
                    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(block[i + c]) - int(decoded[i + c])));
                }
                EXPECT_LE(worst, 20) << edge.name << (diagonal ? ", diagonal" : ", columns") << ", quality "
                                     << static_cast<int>(quality);
            }
        }
    }
}

TEST_F(RenderTest, CompressingARenderedFrameKeepsItRecognisableAndIsReallyCompressed) {
    Open(256, 384);
    // A lit set: a backdrop sweep, two balls and a box in studio light.
    Camera* camera = MakeCamera("Camera", Color(0.1f, 0.1f, 0.12f));
    camera->GetTransform().Position({0.0f, 1.2f, -4.0f});
    StudioLightSet::Default().Build(World().GetScene());
    auto add = [&](std::shared_ptr<Mesh> mesh, Color color, glm::vec3 position) {
        SceneObject* object = World().Create("Thing");
        object->GetTransform().Position(position);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->Mesh(std::move(mesh));
        renderer->SharedMaterial(Material::Create(ShaderKind::Lit, color));
    };
    add(Mesh::StudioSweep(8, 8, 6, 2), Color(0.7f, 0.66f, 0.6f), {0, 0, 1});
    add(Mesh::Sphere(0.5f), Color(0.8f, 0.2f, 0.2f), {-0.6f, 0.5f, 0});
    add(Mesh::Sphere(0.35f), Color(0.2f, 0.5f, 0.8f), {0.7f, 0.35f, 0.4f});
    add(Mesh::Box({0.5f, 1.2f, 0.5f}), Color(0.9f, 0.8f, 0.3f), {0.1f, 0.6f, 1.2f});
    World().Step();

    auto texture = Texture2D::Create(256, 384);
    texture->ReadPixels({0, 0, 256, 384}, 0, 0);
    texture->Apply();
    const auto original = texture->GetPixelsRGBA();
    texture->Compress(CompressionQuality::High);
    EXPECT_EQ(texture->Format(), TextureFormat::DXT5);
    EXPECT_EQ(texture->RawData().size(), DxtByteSize(256, 384, DxtFormat::DXT5));
    EXPECT_EQ(texture->StoredLevelCount(), texture->MipmapCount());
    // The first smaller level shows the box-filtered picture.
    const auto half = BuildMipChain(original.data(), 256, 384, 4).front();
    const auto halfDecoded = DecodeDxt(texture->LevelData(1).data(), 128, 192, DxtFormat::DXT5);
    for (int c = 0; c < 3; ++c) EXPECT_LE(MeanError(half, halfDecoded)[c], 4.0) << "level 1 channel " << c;
    EXPECT_THROW(texture->SetPixel(0, 0, {}), std::logic_error);

    // Bound: at most 2 of 255 per channel on average.
    const auto error = MeanError(original, texture->GetPixelsRGBA());
    for (int c = 0; c < 4; ++c) EXPECT_LE(error[c], 2.0) << "channel " << c;

    // The GPU holds DXT5 blocks, not pixels.
    glBindTexture(GL_TEXTURE_2D, gl::TextureName(*texture));
    GLint compressed = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(gl::IsCompressedOnGpu(*texture));
    EXPECT_EQ(compressed, GL_TRUE);
    EXPECT_EQ(format, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Drawn again on a quad it shows the same picture.
    camera->GetTransform().Position({0, 0, -5});
    for (auto* root : World().GetScene().Roots()) {
        if (root->GetSceneObject() != camera->GetSceneObject()) root->GetSceneObject()->SetActive(false);
    }
    MeshRenderer* quad = MakeQuad("Photo", Color::kWhite, {0, 0, 0}, 1.0f);
    quad->GetTransform().LocalScale({2.0f, 1.0f, 3.0f});
    quad->Material()->MainTexture(texture);
    World().Step();
    const Color32 shown = ScreenPixel(128, 192);
    const Color32 source = texture->GetPixel(128, 192);
    EXPECT_TRUE(Near(shown, source, 12));
}

// A capture compressed in the background is drawn in the frame after the capture from its level 0
// alone (that frame waits for level 0 only), and gets its smaller levels at its first use a frame
// later: then the GPU holds the same blocks as a texture compressed at once, sampled with mipmaps.
TEST_F(RenderTest, BackgroundCompressedTextureIsDrawnFromLevelZeroFirstAndCompletedAFrameLater) {
    Open(64, 64);
    MakeCamera("Camera")->GetTransform().Position({0, 0, -5});
    constexpr int w = 96, h = 72;
    const auto image = TestImage(w, h);
    auto now = Texture2D::Create(w, h);
    now->SetPixels(image);
    now->Compress(CompressionQuality::High);
    auto later = Texture2D::Create(w, h);
    later->SetPixels(image);
    later->Apply();
    later->CompressInBackground(CompressionQuality::High);
    MeshRenderer* quad = MakeQuad("Photo", Color::kWhite, {0, 0, 0}, 1.0f);
    quad->Material()->MainTexture(later);

    struct OnGpu {
        GLint maxLevel = -1, minFilter = 0;
        std::vector<std::uint8_t> level1;
    };
    auto onGpu = [&] {
        OnGpu seen;
        glBindTexture(GL_TEXTURE_2D, gl::TextureName(*later));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &seen.maxLevel);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &seen.minFilter);
        if (seen.maxLevel >= 1) {
            seen.level1.resize(DxtByteSize(w / 2, h / 2, DxtFormat::DXT5));
            glGetCompressedTexImage(GL_TEXTURE_2D, 1, seen.level1.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        return seen;
    };

    World().Step();  // the first frame that draws it uploads level 0
    EXPECT_TRUE(later->SmallerLevelsPending());
    const OnGpu first = onGpu();  // still that frame: no new frame has begun
    EXPECT_EQ(first.maxLevel, 0);
    EXPECT_EQ(first.minFilter, GL_LINEAR);
    const auto level0 = later->LevelData(0);
    EXPECT_TRUE(std::ranges::equal(level0, now->LevelData(0)));
    EXPECT_TRUE(later->SmallerLevelsPending()) << "reading level 0 leaves the smaller levels coming";

    World().Step();  // the next frame's draw adds the smaller levels
    EXPECT_FALSE(later->CompressionPending());
    const OnGpu second = onGpu();
    EXPECT_EQ(second.maxLevel, now->MipmapCount() - 1);
    EXPECT_EQ(second.minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_TRUE(std::ranges::equal(second.level1, now->LevelData(1)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Texture2D, PixelsFormatsAndPictures) {
    auto fresh = Texture2D::Create(5, 3);
    EXPECT_EQ(fresh->GetPixel(4, 2), (Color32{0, 0, 0, 0}));  // transparent black until written
    auto large = Texture2D::Create(64, 64);
    for (std::uint8_t byte : large->RawData()) ASSERT_EQ(byte, 0);
    auto rgb = Texture2D::Create(3, 2, TextureFormat::RGB24, Mipmaps::None);
    EXPECT_EQ(rgb->GetPixel(2, 1), (Color32{0, 0, 0, 255}));
    rgb->SetPixel(2, 1, {10, 20, 30, 40});
    EXPECT_EQ(rgb->GetPixel(2, 1), (Color32{10, 20, 30, 255}));  // no alpha stored
    EXPECT_EQ(rgb->RawData().size(), 18u);
    EXPECT_EQ(rgb->MipmapCount(), 1);
    EXPECT_EQ(Texture2D::Create(702, 1248)->MipmapCount(), 11);
    EXPECT_THROW(Texture2D::Create(0, 3), std::invalid_argument);
    EXPECT_THROW(Texture2D::Create(4, 4, TextureFormat::DXT5), std::invalid_argument);
    EXPECT_THROW(rgb->SetPixels(std::vector<std::uint8_t>(5)), std::invalid_argument);
    rgb->Compress(CompressionQuality::Normal);
    EXPECT_EQ(rgb->Format(), TextureFormat::DXT1);

    auto texture = Texture2D::Create(702, 1248);
    auto picture = Picture::Create(texture, {0, 0, 702, 1248}, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(picture->WorldSize().x, 7.02f);
    EXPECT_FLOAT_EQ(picture->WorldSize().y, 12.48f);
    EXPECT_FLOAT_EQ(picture->WorldBounds().x, -3.51f);
    EXPECT_FLOAT_EQ(picture->WorldBounds().YMax(), 6.24f);
    auto corner = Picture::Create(texture, {351, 0, 351, 624}, {0.0f, 0.0f}, 50.0f);
    EXPECT_FLOAT_EQ(corner->WorldSize().x, 7.02f);
    EXPECT_FLOAT_EQ(corner->UvRect().x, 0.5f);
    EXPECT_THROW(Picture::Create(texture, {600, 0, 200, 10}, {0.5f, 0.5f}), std::invalid_argument);
    EXPECT_THROW(Picture::Create(nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}), std::invalid_argument);
    EXPECT_THROW(Picture::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 0.0f), std::invalid_argument);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The soak reads these counts to prove that captures do not leak GL objects: each kind counts the
// halves made on first use and forgets them when their asset goes.
TEST(Texture2D, FillReachesEveryPixelAndTakenPixelsReplaceTheCopy) {
    // Sizes whose byte counts are no power of two, so the doubling fill ends on a partial copy.
    struct Case {
        int width, height;
        TextureFormat format;
    };
    for (const Case& c : {Case{1, 1, TextureFormat::RGBA32}, Case{7, 5, TextureFormat::RGBA32}, Case{33, 3, TextureFormat::RGB24}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto texture = Texture2D::Create(c.width, c.height, c.format, Mipmaps::None);
        texture->Fill({10, 20, 30, 40});
        const std::uint8_t alpha = c.format == TextureFormat::RGB24 ? 255 : 40;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) ASSERT_EQ(texture->GetPixel(x, y), (Color32{10, 20, 30, alpha})) << x << "," << y;
        }
    }

    auto texture = Texture2D::Create(2, 1);
    ByteBuffer pixels{1, 2, 3, 4, 5, 6, 7, 8};
    texture->SetPixels(std::move(pixels));
    EXPECT_EQ(texture->GetPixel(1, 0), (Color32{5, 6, 7, 8}));
    // An RGB texture takes the colours of a taken RGBA buffer; a buffer of the wrong size is refused.
    auto rgb = Texture2D::Create(2, 1, TextureFormat::RGB24, Mipmaps::None);
    rgb->SetPixels(ByteBuffer{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(rgb->GetPixel(1, 0), (Color32{5, 6, 7, 255}));
    EXPECT_THROW(texture->SetPixels(ByteBuffer(5)), std::invalid_argument);
}

TEST_F(RenderTest, LiveGlObjectCountsFollowTheAssetsThatHoldThem) {
    Open(64, 64);
    const gl::LiveObjectCounts before = gl::LiveObjects();
    {
        auto texture = Texture2D::Create(8, 8);
        auto target = RenderTarget::Create(16, 16);
        auto mesh = Mesh::Box({1.0f, 1.0f, 1.0f});
        EXPECT_EQ(gl::LiveObjects().textures, before.textures) << "no half before the first use";
        gl::TextureName(*texture);
        gl::FramebufferName(*target);
        gl::BuffersOf(*mesh);
        gl::TextureName(*texture);  // a second use makes nothing new
        const gl::LiveObjectCounts during = gl::LiveObjects();
        EXPECT_EQ(during.textures, before.textures + 1);
        EXPECT_EQ(during.targets, before.targets + 1);
        EXPECT_EQ(during.meshes, before.meshes + 1);
    }
    const gl::LiveObjectCounts after = gl::LiveObjects();
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.targets, before.targets);
    EXPECT_EQ(after.meshes, before.meshes);
}

// A released target's framebuffer serves the next target of its size and depth, cleared as a new one
// would be (the old picture never shows through); other sizes get their own; only a few are kept.
TEST_F(RenderTest, ReleasedTargetsAreReusedClearedAndOnlyAFewAreKept) {
    Open(64, 64);
    auto readCentre = [](const std::shared_ptr<RenderTarget>& target) {
        auto texture = Texture2D::Create(target->Width(), target->Height(), TextureFormat::RGBA32, Mipmaps::None);
        const auto active = RenderTarget::Active();
        RenderTarget::Active(target);
        texture->ReadPixels(Rect{0.0f, 0.0f, static_cast<float>(target->Width()), static_cast<float>(target->Height())}, 0, 0);
        RenderTarget::Active(active);
        return texture->GetPixel(target->Width() / 2, target->Height() / 2);
    };
    const int parkedBefore = gl::LiveObjects().parkedTargets;  // earlier tests in this process may have left some
    GLuint firstName = 0;
    {
        auto first = RenderTarget::Create(30, 20, 20);
        firstName = gl::FramebufferName(*first);
        glBindFramebuffer(GL_FRAMEBUFFER, firstName);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(readCentre(first), (Color32{255, 0, 0, 255}));
    }
    EXPECT_EQ(gl::LiveObjects().parkedTargets, std::min(parkedBefore + 1, gl::kParkedTargetLimit));
    auto otherDepth = RenderTarget::Create(30, 20, 0);
    EXPECT_NE(gl::FramebufferName(*otherDepth), firstName);
    auto second = RenderTarget::Create(30, 20, 24);  // 20 and 24 round to the same depth buffer
    EXPECT_EQ(gl::FramebufferName(*second), firstName);
    EXPECT_EQ(gl::LiveObjects().parkedTargets, std::min(parkedBefore + 1, gl::kParkedTargetLimit) - 1);
    EXPECT_GE(second->DepthBits(), 24);
    EXPECT_EQ(readCentre(second), (Color32{0, 0, 0, 0}));
    second.reset();
    // Paints the parked framebuffer red, as a last picture that must not show through.
    const auto paintParked = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, firstName);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    paintParked();
    {
        // Reused again and first bound to draw into: the clear that makes it new comes before the
        // draw, so a draw over part of it leaves the rest transparent black, not the old red.
        auto third = RenderTarget::Create(30, 20, 24);
        gl::BindForDrawing(third.get());
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 4, 4);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(gl::FramebufferName(*third), firstName);
        auto texture = Texture2D::Create(30, 20, TextureFormat::RGBA32, Mipmaps::None);
        RenderTarget::Active(third);
        texture->ReadPixels(Rect{0.0f, 0.0f, 30.0f, 20.0f}, 0, 0);
        RenderTarget::Active(nullptr);
        EXPECT_EQ(texture->GetPixel(1, 1), (Color32{0, 255, 0, 255}));
        EXPECT_EQ(texture->GetPixel(15, 10), (Color32{0, 0, 0, 0}));
        // The scissor and the clear colour are the caller's again.
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[1], 1.0f);
    }
    paintParked();
    {
        // Reused and first sampled, not drawn into: it is cleared before it is read.
        auto fourth = RenderTarget::Create(30, 20, 24);
        const GLuint color = gl::ColorTextureName(*fourth);
        std::vector<std::uint8_t> pixels(30 * 20 * 4, 0xff);
        glBindTexture(GL_TEXTURE_2D, color);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(gl::FramebufferName(*fourth), firstName);
        EXPECT_EQ(pixels[(10 * 30 + 15) * 4 + 0], 0);
        EXPECT_EQ(pixels[(10 * 30 + 15) * 4 + 3], 0);
    }
    otherDepth.reset();
    std::vector<std::shared_ptr<RenderTarget>> many;
    for (int i = 0; i < gl::kParkedTargetLimit + 3; ++i) {
        many.push_back(RenderTarget::Create(8 + i, 8, 24));
        gl::FramebufferName(*many.back());
    }
    many.clear();
    EXPECT_EQ(gl::LiveObjects().parkedTargets, gl::kParkedTargetLimit);
}

}  // namespace
}  // namespace engine::test
