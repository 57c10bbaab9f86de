#pragma once

#include "engine/core/Object.h"
#include "game/records/Background.h"

namespace Corvane::Covertake {

// A data asset: one selectable backdrop.
class BackgroundModel : public engine::Object {
public:
    BackgroundModel() = default;
    explicit BackgroundModel(struct Background background) : _background(std::move(background)) {}

    const struct Background& Background() const { return _background; }

private:
    struct Background _background;
};

}  // namespace Corvane::Covertake
