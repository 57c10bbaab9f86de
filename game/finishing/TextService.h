#pragma once
// TextService: the magazine text stage. The retouched photo becomes the cover; the player drags one
// title out of a few on offer onto it, then subtitles. From three items on the cover on, the next-step
// button works; it makes a copy of the cover with everything placed on it, and that copy is the
// stage's result (TextResult.Magazine, a top-level scene object the caller takes over).
//
// A disabled record gets the automatic cover instead: one random title and four random subtitles at
// fixed places, no player action, completed one frame later as Faked with reward 0.
//
// Both covers leave as the same kind of object: a top-level copy of the cover image (with its size,
// at the cover's world pose), carrying picture copies of the placed items and nothing that reacts to
// the pointer (no drag, no button), so a cover shown elsewhere cannot call back into this stage.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Completion.h"
#include "game/records/StageRun.h"
#include "engine/async/Task.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/studio/ReferenceFrame.h"
#include "game/records/ServiceBase.h"
#include "game/records/TextData.h"
#include "game/records/TextResult.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class TextItemView;

class TextService final : public ServiceBase {
    using PictureList = std::vector<std::shared_ptr<engine::Picture>>;
    using TransformList = std::vector<engine::Ref<engine::Transform>>;
    using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;
    ENGINE_FIELDS_EXTENDING(ServiceBase,
                            (Required, engine::Ref<engine::SceneObject>, _subtitlePrefab),
                            (Required, engine::Ref<engine::SceneObject>, _titlePrefab),
                            (Optional, PictureList, _titles),
                            (Optional, PictureList, _subtitles),  // in offer order
                            (Required, engine::Ref<engine::RectTransform>, _horizontalLayout),
                            (Required, engine::Ref<ReferenceFrame>, _referenceFrame),
                            (Required, engine::Ref<engine::Transform>, _titlePosition),
                            (Required, TransformList, _placeholders),  // the automatic cover's subtitles
                            (Required, ObjectList, _tutorials),        // one marker per placement step
                            (Required, engine::Ref<engine::Button>, _nextStepButton))

public:
    TextService() : ServiceBase("TextService") {}

    void Initialize(TextData textData);
    engine::Task<TextResult> StartTextService(std::shared_ptr<engine::Picture> mainImageSprite);
    std::shared_ptr<engine::Picture> StandartIcon() const override;

    // ---- For the composition root, tests and the autoplay bot --------------------------------------
    // The items in the offer row, in row order.
    std::vector<TextItemView*> OfferedItems() const;
    // The cover: the reference frame's image, parent of the placed items.
    engine::RectTransform& Cover() const;
    engine::Button& NextStepButton() const { return *_nextStepButton; }
    const TextData& Data() const { return _textData; }

private:
    engine::Task<TextResult> RealStart();
    engine::Task<TextResult> FakeStart();
    void SetupTitles();
    void SetupSubTitles();
    void ClearTexts();
    void OnSetSprite();
    void OnNextStep();
    TextItemView& AddItem(const engine::SceneObject& prefab, std::shared_ptr<engine::Picture> picture,
                          std::function<void()> onSetted);
    // The cover with its placed items as a top-level, inert scene object.
    engine::SceneObject* CopyCover() const;

    TextData _textData;
    StageRun<TextResult> _run;
};

}  // namespace Corvane::Covertake
