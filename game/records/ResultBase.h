#pragma once

namespace Corvane::Covertake {

// The base of the text stage's result: how the stage ended and what it paid.
class ResultBase {
public:
    enum class ServiceResult : int { Passed = 0, Failled = 1, Faked = 2 };

    ResultBase() = default;
    ResultBase(ServiceResult result, int reward) : Result(result), Reward(reward) {}
    virtual ~ResultBase() = default;

    ServiceResult Result = ServiceResult::Passed;
    int Reward = 0;
};

}  // namespace Corvane::Covertake
