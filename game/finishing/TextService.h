#pragma once
// TextService: the magazine text stage. The retouched photo becomes the cover; the player drags one
// title out of a few on offer onto it, then subtitles. From three items on the cover on, the next-step
// button works; it makes a copy of the cover with everything placed on it, and that copy is the
// stage's result (TextResult.Magazine, a top-level scene object the caller takes over).
//
// The tray shows a few subtitles at a time (_trayLines), in offer order: a line taken onto the cover
// makes room for the next waiting one, and a placed line dropped off the cover comes back to the
// tray's front. Titles stand at one cap height (the tray's and the cover's, CoverLayout::TitleScale),
// subtitles at one size too. A drop on the cover snaps to its guides (CoverLayout): the title into the
// masthead or the foot band, clear of the model's head when KeepClear has said where it is; lines to
// the side columns. The guides show while an item is dragged.
//
// A disabled record gets the automatic cover instead: one random title and four random subtitles at
// fixed places, no player action, completed one frame later as Faked with reward 0.
//
// Both covers leave as the same kind of object: a top-level copy of the cover image (with its size,
// at the cover's world pose), carrying picture copies of the placed items and nothing that reacts to
// the pointer (no drag, no button), so a cover shown elsewhere cannot call back into this stage.

#include <deque>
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
#include "engine/math/Rect.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/finishing/TextItemView.h"
#include "game/studio/ReferenceFrame.h"
#include "game/records/ServiceBase.h"
#include "game/records/TextData.h"
#include "game/records/TextResult.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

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
                            (Required, engine::Ref<engine::Button>, _nextStepButton),
                            (Optional, int, _trayLines, 4),
                            // Shown while an item is dragged: over the cover, with the cover's rect;
                            // its children are the masthead, foot, left and right column guides.
                            (Optional, engine::Ref<engine::RectTransform>, _guides),
                            // Behind the screen: the photo as a blurred, dimmed still.
                            (Optional, engine::Ref<engine::Image>, _setStill))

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
    // Where the model's head is on the photo of the next start (fractions of the photo, y up), which
    // no title may cover; none: anywhere. Holds for one start.
    void KeepClear(std::optional<engine::Rect> headOnPhoto) { _keepClear = headOnPhoto; }
    // The keep-clear rect in the cover's local units, if there is one.
    std::optional<engine::Rect> KeepClearOnCover() const;
    const TextData& Data() const { return _textData; }

private:
    engine::Task<TextResult> RealStart();
    engine::Task<TextResult> FakeStart();
    void SetupTitles();
    void SetupSubTitles();
    void ClearTexts();
    void OnSetSprite();
    // The tutorial step and the next-step button for the items on the cover now.
    void UpdateCoverState();
    void OnNextStep();
    TextItemView& AddItem(const engine::SceneObject& prefab, std::shared_ptr<engine::Picture> picture,
                          std::function<void()> onSetted);
    TextItemView& AddLine(std::shared_ptr<engine::Picture> picture);
    // Fills the tray up to _trayLines from the waiting lines.
    void RefillTray();
    // A placed line dropped off the cover: off the cover and back to the tray's front.
    void ReturnLine(TextItemView& line);
    // The sizes of titles and lines in the tray and on the cover, for the cover as it is now.
    void MeasureItems();
    TextItemPlacement TitlePlacement(const engine::Picture& picture);
    TextItemPlacement LinePlacement(const engine::Picture& picture);
    void ShowGuides(bool titles, bool on);
    // The placed title's box on the cover, if a title is placed.
    std::optional<engine::Rect> PlacedTitleBox() const;
    // The cover with its placed items as a top-level, inert scene object.
    engine::SceneObject* CopyCover() const;

    TextData _textData;
    StageRun<TextResult> _run;
    std::optional<engine::Rect> _keepClear;
    std::deque<std::shared_ptr<engine::Picture>> _waitingLines;
    engine::Ref<TextItemView> _placedTitle;
    float _titleTrayScale = 1.0f, _titleCoverScale = 1.0f, _lineTrayScale = 1.0f, _lineCoverScale = 1.0f;
};

}  // namespace Corvane::Covertake
