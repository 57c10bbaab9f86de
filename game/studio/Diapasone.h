#pragma once

namespace Corvane::Covertake {

// One window of a pose's loop in which the pose counts as caught, in percent of the loop
// (0 = loop start, 100 = loop end), both bounds included. Windows of one pose need not be ordered or
// disjoint.
class Diapasone {
public:
    Diapasone() = default;
    Diapasone(int startValue, int endValue) : _startValue(startValue), _endValue(endValue) {}

    int StartValue() const { return _startValue; }
    int EndValue() const { return _endValue; }
    // The middle of the window, worked out in single precision.
    float CenterValue() const {
        return static_cast<float>(_startValue) + static_cast<float>(_endValue - _startValue) * 0.5f;
    }

    // True when StartValue <= value <= EndValue.
    bool IsInside(float value) const {
        return static_cast<float>(_startValue) <= value && value <= static_cast<float>(_endValue);
    }

private:
    int _startValue = 10;
    int _endValue = 20;
};

}  // namespace Corvane::Covertake
