#include "engine/content/ContentJson.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::content {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ContentError(file.string() + ": reading failed");
    return text.str();
}

nlohmann::json ParseJson(std::string_view text, std::string_view fileName) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(std::string(fileName) + ": not valid JSON: " + e.what());
    }
}

void Fail(std::string_view fileName, std::string_view entry, std::string_view problem) {
    std::string message(fileName);
    if (!entry.empty()) message += ": " + std::string(entry);
    message += ": " + std::string(problem);
    throw ContentError(message);
}

const nlohmann::json& Member(const nlohmann::json& object, const char* key, std::string_view fileName,
                             std::string_view entry) {
    if (!object.is_object()) Fail(fileName, entry, "is not an object");
    auto it = object.find(key);
    if (it == object.end()) Fail(fileName, entry, std::string("has no \"") + key + "\"");
    return *it;
}

std::string String(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry) {
    const nlohmann::json& value = Member(object, key, fileName, entry);
    if (!value.is_string()) Fail(fileName, entry, std::string("\"") + key + "\" is not a string");
    return value.get<std::string>();
}

double Number(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry) {
    const nlohmann::json& value = Member(object, key, fileName, entry);
    if (!value.is_number()) Fail(fileName, entry, std::string("\"") + key + "\" is not a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) Fail(fileName, entry, std::string("\"") + key + "\" is not finite");
    return number;
}

int Integer(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry) {
    const nlohmann::json& value = Member(object, key, fileName, entry);
    if (!value.is_number_integer()) Fail(fileName, entry, std::string("\"") + key + "\" is not a whole number");
    const auto number = value.get<long long>();
    if (number < -1000000 || number > 1000000) Fail(fileName, entry, std::string("\"") + key + "\" is out of range");
    return static_cast<int>(number);
}

glm::vec3 Vec3(const nlohmann::json& value, std::string_view fileName, std::string_view entry) {
    if (!value.is_array() || value.size() != 3) Fail(fileName, entry, "is not an array of three numbers");
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number()) Fail(fileName, entry, "is not an array of three numbers");
        out[i] = value[i].get<float>();
        if (!std::isfinite(out[i])) Fail(fileName, entry, "holds a number that is not finite");
    }
    return out;
}

const nlohmann::json& Array(const nlohmann::json& object, const char* key, std::string_view fileName,
                            std::string_view entry) {
    const nlohmann::json& value = Member(object, key, fileName, entry);
    if (!value.is_array()) Fail(fileName, entry, std::string("\"") + key + "\" is not an array");
    return value;
}

}  // namespace engine::content
