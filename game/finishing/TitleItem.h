#pragma once
// TitleItem: a tappable cover text. A click on its button raises SubtitleClicked with this item
// (when anything listens).

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Corvane::Covertake {

class TitleItem final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Button>, _button),
                  (Required, engine::Ref<engine::Image>, _mainImage))

public:
    engine::Event<TitleItem&> SubtitleClicked;

    engine::Image* TitleImage() const { return _mainImage.Get(); }

protected:
    void OnCreate() override;
};

}  // namespace Corvane::Covertake
