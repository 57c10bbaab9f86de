#pragma once
// Pictures from content files: a PNG decoded into a texture with CPU pixels, or into a picture of the
// whole texture with its pivot at the centre.
//
// Limits: a picture may be at most kMaxPictureSide pixels on each side. The size is read from the
// file's header before any pixel is decoded, so a small file that would unpack into a huge image is
// refused without allocating it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class Picture;
class Texture2D;

inline constexpr int kMaxPictureSide = 4096;

// The file's pixels as an RGBA texture, rows bottom-up as textures keep them (not yet applied to the
// GPU). The caller owns the returned texture. Throws ContentError naming the file when it cannot be
// read, is not a picture, or is larger than `maxSide` on a side.
std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file, int maxSide = kMaxPictureSide);
// The same as a picture of the whole texture, pivot centred, 100 pixels per unit.
std::shared_ptr<Picture> LoadPicture(const std::filesystem::path& file, int maxSide = kMaxPictureSide);

// ---- In two steps, for loading threads -------------------------------------------------------------
// DecodePicture reads and decodes as LoadTexture does (same checks, same errors) but makes no engine
// object, so it may run on a loading thread (see ParallelLoad.h); MakeTexture and MakePicture then make
// what LoadTexture and LoadPicture return, on the main thread.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom-up
};
DecodedPicture DecodePicture(const std::filesystem::path& file, int maxSide = kMaxPictureSide);
std::shared_ptr<Texture2D> MakeTexture(const DecodedPicture& decoded);
std::shared_ptr<Picture> MakePicture(const DecodedPicture& decoded);

}  // namespace engine
