#pragma once
// How the autoplay bot plays (covertake --autoplay POLICY).

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Covertake::App {

enum class AutoplayPolicy {
    Perfect,   // every stage right: each verdict is share 1 and the delighted boss
    Wrong,     // every stage wrong where the stage lets the player finish it wrong
    Random,    // a seeded mix of right and wrong, with presses on nothing, double taps, stray drags and swipes
    Newcomer,  // follows only what the tutorial hints show; without a hint, takes what is offered
};

std::string_view AutoplayPolicyName(AutoplayPolicy policy);
// The policy of that name, or nullopt.
std::optional<AutoplayPolicy> ParseAutoplayPolicy(std::string_view name);
// "perfect, wrong, random, newcomer" for messages and the usage text.
std::string AutoplayPolicyList();

}  // namespace Corvane::Covertake::App
