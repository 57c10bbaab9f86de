#include "game/gallery/CoverRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/platform/LocalTime.h"

namespace Corvane::Covertake {
namespace {

using nlohmann::json;

constexpr int kMaxLevel = 2147483647;
constexpr std::size_t kMaxText = 200;

bool ReadInt(const json& object, const char* key, int& out, int low, int high, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        error = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    const long long value = it->get<long long>();
    if (value < low || value > high) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Optional text: missing reads as empty; very long text is cut.
void ReadText(const json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return;
    out = it->get<std::string>();
    if (out.size() > kMaxText) out.resize(kMaxText);
}

}  // namespace

std::string CoverRecordLine(const CoverRecord& record) {
    json line = {
        {"level", record.level},   {"name", record.name},       {"time", record.time},
        {"right", record.rightStages}, {"stages", record.stagesCount},
        {"share", std::round(static_cast<double>(record.share) * 10000.0) / 10000.0},
        {"reward", record.reward}, {"look", record.look},       {"backdrop", record.backdrop},
        {"file", record.file},     {"width", record.width},     {"height", record.height},
    };
    // Invalid UTF-8 in a name is replaced rather than refused: the cover is kept either way.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

CoverRecordParse ParseCoverRecordLine(std::string_view line) {
    CoverRecordParse result;
    const json object = json::parse(line, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    CoverRecord record;
    std::string& error = result.error;
    if (!ReadInt(object, "level", record.level, 1, kMaxLevel, error) ||
        !ReadInt(object, "width", record.width, 1, 16384, error) ||
        !ReadInt(object, "height", record.height, 1, 16384, error)) {
        return result;
    }
    const auto file = object.find("file");
    if (file == object.end() || !file->is_string() || !IsCoverFileName(file->get<std::string>())) {
        error = "\"file\" is not the name of a cover file";
        return result;
    }
    record.file = file->get<std::string>();
    ReadText(object, "name", record.name);
    ReadText(object, "time", record.time);
    ReadText(object, "look", record.look);
    ReadText(object, "backdrop", record.backdrop);
    std::string ignored;
    ReadInt(object, "right", record.rightStages, 0, 6, ignored);
    ReadInt(object, "stages", record.stagesCount, 0, 6, ignored);
    ReadInt(object, "reward", record.reward, -2147483647 - 1, 2147483647, ignored);
    if (const auto share = object.find("share"); share != object.end() && share->is_number()) {
        const double value = share->get<double>();
        if (std::isfinite(value)) record.share = static_cast<float>(std::clamp(value, 0.0, 1.0));
    }
    result.record = std::move(record);
    return result;
}

bool IsCoverFileName(std::string_view name) {
    if (name.size() < 5 || name.size() > 100 || name.front() == '.' || !name.ends_with(".png")) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string CoverFileName(int level, int copy) {
    char name[48];
    if (copy <= 1) {
        std::snprintf(name, sizeof name, "level-%04d.png", level);
    } else {
        std::snprintf(name, sizeof name, "level-%04d-%d.png", level, copy);
    }
    return name;
}

std::string LocalTimeNow() { return engine::LocalTimeText("%Y-%m-%dT%H:%M:%S%z"); }

std::string ReadableTime(const std::string& isoTime) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (std::sscanf(isoTime.c_str(), "%4d-%2d-%2dT%2d:%2d", &year, &month, &day, &hour, &minute) != 5 || month < 1 ||
        month > 12) {
        return isoTime;
    }
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[48];
    std::snprintf(text, sizeof text, "%d %s %d, %02d:%02d", day, kMonths[month - 1], year, hour, minute);
    return text;
}

}  // namespace Corvane::Covertake
