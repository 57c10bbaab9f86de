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

// A file that opens but cannot take the bytes (a full disk) is a failed write too, not a written one.
TEST(PngWrite, AWriteThatRunsOutOfRoomFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::vector<std::uint8_t> pixels(64 * 64 * 4, 128);
    try {
        WritePng("/dev/full", 64, 64, pixels.data());
        FAIL() << "a PNG was reported written to /dev/full";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("/dev/full"), std::string::npos) << message;
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine
