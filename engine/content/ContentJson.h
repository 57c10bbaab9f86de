#pragma once
// Helpers shared by the content loaders: reading a file, parsing JSON, and typed field reads that throw
// ContentError with "<file>: <entry>: <problem>".
//
// Reading rules, the same for every content file:
// - Text that is not JSON, and a number too large for a double (1e400), are refused with the file, the
//   line and column, and the path of the value being read ("models[2].legs").
// - A key repeated within one object is refused naming the object and the key: the JSON library would
//   keep the last silently, so a typo that doubles a key would hide the first value.
// - Values quoted in a message are cut to a short prefix (kQuotedPrefix characters and "…"), so a huge
//   string in a file never floods the error line.
// - A loader runs its reads inside ReadingFile, which turns any exception of the JSON library that a
//   read lets slip into a ContentError naming the file.
// - Limits, so that no content file can stall or exhaust the game: only regular files are read (a
//   FIFO would block start-up, a device such as /dev/zero never ends), a JSON file may hold at most
//   kMaxJsonFileBytes and nest at most kMaxJsonDepth arrays and objects deep, a picture file at most
//   kMaxPictureFileBytes, and a file that a content file names must lie inside its folder.

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"

namespace engine::content {

// ---- Files and parsing ------------------------------------------------------------------------------

inline constexpr std::size_t kMaxJsonFileBytes = 8u << 20;
inline constexpr std::size_t kMaxPictureFileBytes = 64u << 20;
inline constexpr std::size_t kMaxJsonDepth = 64;

// The whole file as text. Throws ContentError when it cannot be read, is not a regular file (after
// following symbolic links) or holds more than maxBytes.
std::string ReadText(const std::filesystem::path& file, std::size_t maxBytes = kMaxJsonFileBytes);
// Parses JSON text under the reading rules above. Throws ContentError naming `fileName`.
nlohmann::json ParseJson(std::string_view text, std::string_view fileName);
// ReadText and ParseJson in one.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);

// Runs `read()` and returns its result; an exception of the JSON library escaping it becomes a
// ContentError naming the file (ContentErrors pass through unchanged).
template <typename Read>
decltype(auto) ReadingFile(std::string_view fileName, Read&& read);

// A file that a content file names (a picture, a table, another content file) as a path relative to
// the content file's folder: `name` must be relative and stay inside that folder ("poses/Wave.png",
// not "../x.png" or "/etc/x.png"). Throws ContentError naming the file, the entry and `key`.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name, std::string_view key,
                                   std::string_view fileName, std::string_view entry);

// ---- Messages ---------------------------------------------------------------------------------------

inline constexpr std::size_t kQuotedPrefix = 40;

// The text in single quotes, cut after kQuotedPrefix characters (at a whole UTF-8 character) with "…"
// added; line breaks and other control characters are shown as escapes.
std::string Quote(std::string_view text);
// A number as a short text (at most six significant digits).
std::string NumberText(double value);
// "<list>[<index>]", followed by " ('<name>')" when the entry is an object with a string member
// `nameKey`, the name quoted as Quote does.
std::string EntryName(std::string_view list, std::size_t index, const nlohmann::json& entry, const char* nameKey);

// "<file>: <entry>: <problem>" as a ContentError (no entry part when `entry` is empty).
[[noreturn]] void Fail(std::string_view fileName, std::string_view entry, std::string_view problem);

// ---- Typed reads of object members; `entry` names the object in errors -------------------------------

const nlohmann::json& Member(const nlohmann::json& object, const char* key, std::string_view fileName,
                             std::string_view entry);
std::string String(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry);
// A finite number.
double Number(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry);
// Refuses a value that is not an object, and any member outside `known`, naming the member and the
// known ones: a misspelt field would otherwise leave its default silently. Every loader checks its
// objects with it.
void OnlyKnownMembers(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                      std::string_view fileName, std::string_view entry);
void OnlyKnownMembers(const nlohmann::json& object, std::span<const std::string_view> known, std::string_view fileName,
                      std::string_view entry);
// A whole number within -1000000 .. 1000000.
int Integer(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry);
// A [x, y, z] array of numbers that are finite as floats.
glm::vec3 Vec3(const nlohmann::json& value, std::string_view fileName, std::string_view entry);
// An array member (empty arrays allowed).
const nlohmann::json& Array(const nlohmann::json& object, const char* key, std::string_view fileName,
                            std::string_view entry);

// ---- Implementation ---------------------------------------------------------------------------------

[[noreturn]] void FailFromLibrary(std::string_view fileName, const nlohmann::json::exception& error);

template <typename Read>
decltype(auto) ReadingFile(std::string_view fileName, Read&& read) {
    try {
        return std::forward<Read>(read)();
    } catch (const nlohmann::json::exception& error) {
        FailFromLibrary(fileName, error);
    }
}

}  // namespace engine::content
