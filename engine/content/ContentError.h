#pragma once
// The error raised when a content file cannot be used: unreadable, not JSON, a picture that cannot be
// decoded, or an entry that breaks a rule. The message names the file, the entry and the rule
// ("poses.json: poses[3] ('Jump'): ...").

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
