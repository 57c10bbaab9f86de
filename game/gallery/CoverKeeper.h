#pragma once
// CoverKeeper: keeps every finished cover. When the verdict shows, the game hands it the cover (a UI
// subtree: the retouched photo with the title and coverlines placed on it) and what the verdict said;
// the keeper renders the subtree at the cover's own portrait aspect and gives the pixels to the
// archive, whose writing thread does the rest. Without an archive (covers turned off for the run, or
// no data folder) nothing is kept; with keeping switched off (the player's setting) the archive
// stays for the gallery to read, and nothing new is kept.
//
// The render is spread over the frames after the verdict: the subtree's draw list is taken when the
// verdict opens, then each frame draws a band of rows into the cover's target and queues their
// read-back without waiting for it, so no frame pays for a whole cover. A cover whose render is
// lost (a texture it draws from is gone first) or fails is logged and never reaches the game.
// Every frame the keeper runs the archive's follow-ups (logging, the gallery's loaded thumbnails).

#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiRenderer.h"
#include "game/gallery/CoverArchive.h"

namespace Corvane::Covertake {

class CoverKeeper final : public engine::Component {
    ENGINE_FIELDS((Optional, std::shared_ptr<CoverArchive>, _archive),
                  (Optional, int, _coverWidth, 720),    // the PNG fits into this box, keeping the cover's aspect
                  (Optional, int, _coverHeight, 1280),
                  (Optional, int, _rowsPerFrame, 32))  // the band of a cover drawn each frame

public:
    // Starts rendering `cover` for `record` (its time is set here); the coming frames draw it and
    // hand it to the archive. Returns whether it was started: false without an archive or with
    // keeping switched off, for a cover that is not a UI element with an area, or when the render
    // could not start (logged).
    bool Keep(engine::SceneObject& cover, CoverRecord record);
    // Covers started and not yet handed to the archive.
    int CoversInProgress() const { return static_cast<int>(_inProgress.size()); }
    // Draws every cover in progress to the end now, waiting for the GPU, and hands them over. The
    // game calls it before it ends; a keeper destroyed with covers in progress drops them (logged).
    void Finish();

    // Whether finished covers are kept (with an archive). Switching it off drops the covers still
    // being drawn (logged); covers already handed to the archive are written.
    bool Keeping() const { return _keeping && _archive; }
    void Keeping(bool on);

    const std::shared_ptr<CoverArchive>& Archive() const { return _archive; }
    void Archive(std::shared_ptr<CoverArchive> archive) { _archive = std::move(archive); }

    // The pixel size of a cover of `size` canvas units inside the keeper's box (each side at least 1).
    static glm::ivec2 CoverPixels(glm::vec2 size, glm::ivec2 box);

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    struct InProgress {
        std::shared_ptr<engine::UiSubtreeRender> render;
        CoverRecord record;
    };
    void HandOver(InProgress& cover, std::vector<std::uint8_t> pixels);

    std::deque<InProgress> _inProgress;
    bool _keeping = true;
};

}  // namespace Corvane::Covertake
