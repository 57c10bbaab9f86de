#pragma once
// CanvasGroup: fades a UI subtree and can take it out of hit testing, without touching the colours
// of its graphics. Alphas of nested groups multiply.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    struct Setup {
        float alpha = 1.0f;
        bool blocksRaycasts = true;  // false: nothing in the subtree can be hit
    };
    void Configure(const Setup& setup) { _setup = setup; }

    float Alpha() const { return _setup.alpha; }
    void Alpha(float value) { _setup.alpha = value; }
    bool BlocksRaycasts() const { return _setup.blocksRaycasts; }
    void BlocksRaycasts(bool value) { _setup.blocksRaycasts = value; }

private:
    Setup _setup;
};

}  // namespace engine
