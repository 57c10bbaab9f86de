/*
 * Turns autoplay policies into names and back, with parsing and listing both walking one table and
 * taking each spelling from one switch.
 */
#include "app/autoplay/AutoplayPolicy.h"

#include <array>

namespace Corvane::Covertake::App {
namespace {

// A new policy needs an entry here as well as its case in the switch; without it the name is
// neither parsed nor listed.
constexpr std::array kPolicies{AutoplayPolicy::Perfect, AutoplayPolicy::Wrong, AutoplayPolicy::Random,
                               AutoplayPolicy::Newcomer};

}  // namespace

std::string_view AutoplayPolicyName(AutoplayPolicy policy) {
    switch (policy) {
        case AutoplayPolicy::Perfect: return "perfect";
        case AutoplayPolicy::Wrong: return "wrong";
        case AutoplayPolicy::Random: return "random";
        case AutoplayPolicy::Newcomer: return "newcomer";
    }
    return "?";
}

// The match is exact and case-sensitive: "random" parses, "Random" gives nullopt.
std::optional<AutoplayPolicy> ParseAutoplayPolicy(std::string_view name) {
    for (AutoplayPolicy policy : kPolicies) {
        if (AutoplayPolicyName(policy) == name) return policy;
    }
    return std::nullopt;
}

std::string AutoplayPolicyList() {
    std::string list;
    for (AutoplayPolicy policy : kPolicies) list += (list.empty() ? "" : ", ") + std::string(AutoplayPolicyName(policy));
    return list;
}

}  // namespace Corvane::Covertake::App
