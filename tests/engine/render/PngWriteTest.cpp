#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/gl/Renderer.h"

namespace engine {
namespace {

TEST(PngWrite, AFailedWriteNamesTheFileAndTheReason) {
    const std::vector<std::uint8_t> pixels(4 * 4, 255);
    const auto file = std::filesystem::temp_directory_path() / "covertake-no-such-folder" / "shot.png";
    try {
        WritePng(file, 2, 2, pixels.data());
        FAIL() << "wrote into a folder that does not exist";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine
