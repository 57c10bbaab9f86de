#include "engine/content/ContentJson.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::content {
namespace {

using nlohmann::json;

constexpr std::size_t kLibraryMessageLimit = 160;

// The library's message without its "[json.exception.…] " tag, cut to a readable length (a parse
// error quotes the last token read, which may be a whole huge string).
std::string LibraryMessage(const json::exception& error) {
    std::string_view text = error.what();
    if (const auto tag = text.find("] "); text.starts_with("[json.exception.") && tag != std::string_view::npos) {
        text.remove_prefix(tag + 2);
    }
    if (text.size() <= kLibraryMessageLimit) return std::string(text);
    std::size_t cut = kLibraryMessageLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "…";
}

// Builds the document from the parser's events, as the library's own builder does, while keeping the
// path to the value being read (for messages) and the keys seen in each open object (to refuse a
// repeated key). Stops at the first problem and keeps its message.
class CheckedBuilder final : public nlohmann::json_sax<json> {
public:
    CheckedBuilder(json& root, std::string_view text) : _root(root), _text(text) {}

    const std::optional<std::string>& Problem() const { return _problem; }
    const std::string& ProblemPath() const { return _problemPath; }

    bool null() override { return Add(nullptr) != nullptr; }
    bool boolean(bool value) override { return Add(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return Add(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Add(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Add(value) != nullptr; }
    bool string(string_t& value) override { return Add(std::move(value)) != nullptr; }
    bool binary(binary_t&) override { return Stop(Innermost::Value, "holds binary data"); }

    bool start_object(std::size_t) override { return Open(json::object()); }
    bool key(string_t& name) override {
        Frame& frame = _open.back();
        if (!frame.keys.insert(name).second) return Stop(Innermost::Object, "repeats the key " + Quote(name));
        frame.key = std::move(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t position, const std::string&, const json::exception& error) override {
        // 406 is the library's "number overflow": a well-formed number no double can hold.
        if (error.id == 406) return Stop(Innermost::Value, "holds a number out of range (line " + std::to_string(LineOf(position)) + ")");
        // The library's own message gives the line and column: "parse error at line 3, column 8: …".
        std::string message = LibraryMessage(error);
        constexpr std::string_view kParseError = "parse error ";
        message = message.starts_with(kParseError) ? message.substr(kParseError.size()) : ": " + message;
        _problemPath.clear();
        _problem = "not valid JSON " + message;
        return false;
    }

private:
    struct Frame {
        json* value;
        std::string key;                       // the key being read (objects)
        std::size_t count = 0;                 // elements read so far (arrays)
        std::unordered_set<std::string> keys;  // keys seen (objects)
    };

    // Where the parser is: "models[2].hair.color"; without the innermost key, the object being read.
    enum class Innermost { Value, Object };
    std::string Path(Innermost depth) const {
        std::string path;
        for (std::size_t i = 0; i < _open.size(); ++i) {
            const Frame& frame = _open[i];
            if (frame.value->is_array()) {
                path += "[" + std::to_string(frame.count) + "]";
            } else if (!frame.keys.empty() && (i + 1 < _open.size() || depth == Innermost::Value)) {
                if (!path.empty()) path += ".";
                path += frame.key.size() <= kQuotedPrefix ? frame.key : Quote(frame.key);
            }
        }
        return path;
    }

    // Adds a value where the parser is and returns it.
    json* Add(json value) {
        if (_open.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Frame& frame = _open.back();
        if (frame.value->is_array()) {
            frame.value->push_back(std::move(value));
            ++frame.count;
            return &frame.value->back();
        }
        json& slot = (*frame.value)[frame.key];
        slot = std::move(value);
        return &slot;
    }
    bool Open(json container) {
        // Each open level costs a value and a frame here; a file of nothing but brackets would cost
        // many times its size.
        if (_open.size() >= kMaxJsonDepth) {
            return Stop(Innermost::Value, "nests arrays and objects deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        json* value = Add(std::move(container));
        if (!value) return false;
        // The element count of the parent already moved past this container; paths inside it name it
        // by the index it was added at.
        if (!_open.empty() && _open.back().value->is_array()) --_open.back().count;
        _open.push_back(Frame{value, {}, 0, {}});
        return true;
    }
    bool Close() {
        _open.pop_back();
        if (!_open.empty() && _open.back().value->is_array()) ++_open.back().count;
        return true;
    }
    bool Stop(Innermost depth, std::string problem) {
        _problemPath = Path(depth);
        _problem = std::move(problem);
        return false;
    }
    std::size_t LineOf(std::size_t position) const {
        const std::string_view read = _text.substr(0, std::min(position, _text.size()));
        return 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    }

    json& _root;
    std::string_view _text;
    std::vector<Frame> _open;
    std::optional<std::string> _problem;
    std::string _problemPath;
};

}  // namespace

std::string ReadText(const std::filesystem::path& file, std::size_t maxBytes) {
    const std::string name = file.string();
    // Opened without blocking, so that a FIFO is refused below instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        if (reason == ENOENT) throw ContentError(name + ": cannot be read (no such file)");
        throw ContentError(name + ": cannot be read (" + std::strerror(reason) + ")");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw ContentError(name + ": cannot be read (" + std::strerror(errno) + ")");
    if (S_ISDIR(info.st_mode)) throw ContentError(name + ": cannot be read (it is a folder)");
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISFIFO(info.st_mode) ? "a FIFO" : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                           : S_ISSOCK(info.st_mode)                                       ? "a socket"
                                                                                          : "not a plain file";
        throw ContentError(name + ": cannot be read (it is " + std::string(kind) + ", not a regular file)");
    }
    const auto tooLarge = [&](std::uintmax_t bytes) {
        return ContentError(name + ": the file is " + std::to_string(bytes) + " bytes, above the limit of " +
                            std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge(static_cast<std::uintmax_t>(info.st_size));
    // Read at most one byte past the limit, in case the file grows while it is read.
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (text.size() > maxBytes) throw tooLarge(text.size());
            text.resize(std::min(text.size() + 65536, maxBytes + 1));
            if (filled == text.size()) throw tooLarge(filled);
        }
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ContentError(name + ": reading failed (" + std::strerror(errno) + ")");
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    if (text.size() > maxBytes) throw tooLarge(text.size());
    return text;
}

std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name, std::string_view key,
                                   std::string_view fileName, std::string_view entry) {
    const std::filesystem::path path(name);
    if (path.has_root_path()) {
        Fail(fileName, entry, "\"" + std::string(key) + "\" is " + Quote(name) + ", an absolute path; give a path inside the folder of " + std::string(fileName));
    }
    const std::filesystem::path normal = path.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        Fail(fileName, entry, "\"" + std::string(key) + "\" is " + Quote(name) + ", which leads out of the folder of " + std::string(fileName));
    }
    return folder / normal;
}

nlohmann::json ParseJson(std::string_view text, std::string_view fileName) {
    json root;
    CheckedBuilder builder(root, text);
    const bool complete = ReadingFile(fileName, [&] { return json::sax_parse(text, &builder); });
    if (const auto& problem = builder.Problem()) Fail(fileName, builder.ProblemPath(), *problem);
    if (!complete) Fail(fileName, "", "not valid JSON");
    return root;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    return ParseJson(ReadText(file), file.string());
}

std::string Quote(std::string_view text) {
    std::size_t cut = text.size();
    if (cut > kQuotedPrefix) {
        cut = kQuotedPrefix;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string quoted = "'";
    for (const char c : text.substr(0, cut)) {
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    if (cut < text.size()) quoted += "…";
    return quoted + "'";
}

std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string EntryName(std::string_view list, std::size_t index, const nlohmann::json& entry, const char* nameKey) {
    std::string name = std::string(list) + "[" + std::to_string(index) + "]";
    if (entry.is_object()) {
        auto it = entry.find(nameKey);
        if (it != entry.end() && it->is_string()) name += " (" + Quote(it->get_ref<const std::string&>()) + ")";
    }
    return name;
}

void Fail(std::string_view fileName, std::string_view entry, std::string_view problem) {
    std::string message(fileName);
    if (!entry.empty()) message += ": " + std::string(entry);
    message += ": " + std::string(problem);
    throw ContentError(message);
}

void FailFromLibrary(std::string_view fileName, const nlohmann::json::exception& error) {
    Fail(fileName, "", LibraryMessage(error));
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

void OnlyKnownMembers(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                      std::string_view fileName, std::string_view entry) {
    OnlyKnownMembers(object, std::span<const std::string_view>(known.begin(), known.size()), fileName, entry);
}

void OnlyKnownMembers(const nlohmann::json& object, std::span<const std::string_view> known, std::string_view fileName,
                      std::string_view entry) {
    if (!object.is_object()) Fail(fileName, entry, "is not an object");
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        std::string list;
        for (std::string_view k : known) (list += list.empty() ? "" : ", ") += k;
        Fail(fileName, entry, "has an unknown member " + Quote(key) + " (known: " + list + ")");
    }
}

int Integer(const nlohmann::json& object, const char* key, std::string_view fileName, std::string_view entry) {
    constexpr long long kLimit = 1000000;
    const nlohmann::json& value = Member(object, key, fileName, entry);
    if (!value.is_number_integer()) Fail(fileName, entry, std::string("\"") + key + "\" is not a whole number");
    // Read unsigned values as such: a value above the signed range would wrap into a small one.
    const bool inRange = value.is_number_unsigned()
                             ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kLimit)
                             : value.get<long long>() >= -kLimit && value.get<long long>() <= kLimit;
    if (!inRange) Fail(fileName, entry, std::string("\"") + key + "\" is out of range");
    return static_cast<int>(value.get<long long>());
}

glm::vec3 Vec3(const nlohmann::json& value, std::string_view fileName, std::string_view entry) {
    if (!value.is_array() || value.size() != 3) Fail(fileName, entry, "is not an array of three numbers");
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number()) Fail(fileName, entry, "is not an array of three numbers");
        out[i] = static_cast<float>(value[i].get<double>());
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
