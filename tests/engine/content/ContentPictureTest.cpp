#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ContentPicture.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/content/ScratchDir.h"

namespace engine::test {
namespace {

void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    ASSERT_TRUE(stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) << file;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG signature and a well-formed header chunk that claims `width` x `height` RGBA pixels, followed by
// no image data: what a decompression bomb shows before its pixels.
void WritePngHeaderOnly(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PutBigEndian(bytes, 13);
    const std::size_t chunk = bytes.size();
    for (char c : std::string("IHDR")) bytes.push_back(static_cast<std::uint8_t>(c));
    PutBigEndian(bytes, width);
    PutBigEndian(bytes, height);
    for (std::uint8_t b : {8, 6, 0, 0, 0}) bytes.push_back(b);  // depth, RGBA, deflate, filter, no interlace
    PutBigEndian(bytes, Crc32(bytes.data() + chunk, bytes.size() - chunk));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ContentPictureTest, ReadsAPngIntoBottomUpPixelsAndACentredPicture) {
    ScratchDir dir;
    // Three by two, written top row first: red green blue / white black clear.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                         255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0};
    WritePng(dir / "patches.png", 3, 2, rgba);

    const auto texture = LoadTexture(dir / "patches.png");
    ASSERT_EQ(texture->Width(), 3);
    ASSERT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->GetPixel(0, 1), (Color32{255, 0, 0, 255})) << "the file's top row is the texture's top";
    EXPECT_EQ(texture->GetPixel(2, 1), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(texture->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(texture->GetPixel(2, 0), (Color32{0, 0, 0, 0}));

    const auto picture = LoadPicture(dir / "patches.png");
    EXPECT_EQ(picture->Rect().Size(), glm::vec2(3, 2));
    EXPECT_EQ(picture->Pivot(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(picture->Texture()->GetPixel(1, 1), (Color32{0, 255, 0, 255}));
}

TEST(ContentPictureTest, RefusesFilesThatAreNotPicturesOrTooLargeNamingTheFile) {
    ScratchDir dir;
    WritePngHeaderOnly(dir / "bomb.png", 8000, 8000);
    WritePngHeaderOnly(dir / "tall.png", 1, 4097);
    WritePngHeaderOnly(dir / "huge.png", 20000000, 1);     // beyond what the decoder itself takes
    WritePngHeaderOnly(dir / "endless.png", 0xFFFFFFFFu, 0xFFFFFFFFu);
    std::filesystem::resize_file(dir / "endless.png", content::kMaxPictureFileBytes + 1);  // sparse
    WritePng(dir / "wide.png", 17, 1, std::vector<std::uint8_t>(17 * 4, 128));
    std::ofstream(dir / "notes.png") << "not a picture at all";
    struct Case {
        const char* name;
        const char* file;
        int maxSide;
        std::vector<std::string> fragments;
    } cases[] = {
        {"decompression bomb", "bomb.png", kMaxPictureSide, {"bomb.png", "8000 x 8000", "limit of 4096 per side"}},
        {"one side past the limit", "tall.png", kMaxPictureSide, {"tall.png", "1 x 4097", "4096"}},
        {"a side past the decoder's own bound", "huge.png", kMaxPictureSide, {"huge.png", "20000000 x 1", "above the limit of 4096"}},
        {"a file past the size limit", "endless.png", kMaxPictureSide, {"endless.png", "above the limit of 67108864 bytes"}},
        {"past a lower limit", "wide.png", 16, {"wide.png", "17 x 1", "limit of 16"}},
        {"not a picture", "notes.png", kMaxPictureSide, {"notes.png", "cannot be read"}},
        {"missing file", "absent.png", kMaxPictureSide, {"absent.png", "cannot be read"}},
    };
    for (const Case& c : cases) {
        try {
            LoadPicture(dir / c.file, c.maxSide);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ContentError& e) {
            for (const auto& fragment : c.fragments) {
                EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << c.name << ": " << e.what();
            }
        }
    }
    // At the limit itself the picture is fine.
    EXPECT_EQ(LoadTexture(dir / "wide.png", 17)->Width(), 17);
}

}  // namespace
}  // namespace engine::test
