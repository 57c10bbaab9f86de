#pragma once

namespace Corvane::Covertake {

// The shared base of a stage record: what the stage pays when done right and when not.
class ServiceDataBase {
public:
    ServiceDataBase() = default;
    ServiceDataBase(int maxReward, int minReward) : _minReward(minReward), _maxReward(maxReward) {}
    virtual ~ServiceDataBase() = default;

    int MinReward() const { return _minReward; }
    int MaxReward() const { return _maxReward; }
    // A bare record never enables a stage; a derived record says when it does.
    virtual bool IsEnabled() const { return false; }

protected:
    int _minReward = 100;
    int _maxReward = 200;
};

}  // namespace Corvane::Covertake
