#pragma once
// Helpers shared by the content loaders: reading a file, parsing JSON, and typed field
// reads that throw ContentError with "<file>: <entry>: <problem>".

#include <filesystem>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"

namespace engine::content {

// The whole file as text. Throws ContentError when it cannot be read.
std::string ReadText(const std::filesystem::path& file);
// Parses JSON text. Throws ContentError naming the file and the parser's complaint.
nlohmann::json ParseJson(std::string_view text, std::string_view fileName);

// "<file>: <entry>: <problem>" as a ContentError.
[[noreturn]] void Fail(std::string_view fileName, std::string_view entry, std::string_view problem);

// Typed reads of object members; `entry` names the object in errors.
const nlohmann::json& Member(const nlohmann::json& object, const char* key, std::string_view fileName,
                             std::string_view entry);
std::string String(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry);
double Number(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry);
int Integer(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry);
// A [x, y, z] array of numbers.
glm::vec3 Vec3(const nlohmann::json& value, std::string_view fileName, std::string_view entry);
// An array member (empty arrays allowed).
const nlohmann::json& Array(const nlohmann::json& object, const char* key, std::string_view fileName,
                            std::string_view entry);

}  // namespace engine::content
