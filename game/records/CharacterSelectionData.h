#pragma once

namespace Corvane::Covertake {

// The character selection stage's record: how many models of each gender the line-up offers and
// which gender is the right pick. The stage takes place when the line-up is not empty.
class CharacterSelectionData {
public:
    CharacterSelectionData() = default;
    CharacterSelectionData(int maxReward, int minReward, int maleCount, int femaleCount, bool isTargetMale)
        : IsTargetMale(isTargetMale),
          _maleModelCount(maleCount),
          _femaleModelCount(femaleCount),
          _minReward(minReward),
          _maxReward(maxReward) {}

    int MinReward() const { return _minReward; }
    int MaxReward() const { return _maxReward; }
    int FemaleModelCount() const { return _femaleModelCount; }
    int MaleModelCount() const { return _maleModelCount; }
    bool TakesPlace() const { return _maleModelCount + _femaleModelCount > 0; }

    bool IsTargetMale = true;

private:
    int _maleModelCount = 1;
    int _femaleModelCount = 1;
    int _minReward = 100;
    int _maxReward = 200;
};

}  // namespace Corvane::Covertake
