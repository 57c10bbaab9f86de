#pragma once
// CoverKeeper: keeps every finished cover. When the verdict shows, the game hands it the cover (a UI
// subtree: the retouched photo with the title and coverlines placed on it) and what the verdict said;
// the keeper renders the subtree at the cover's own portrait aspect and gives the pixels to the
// archive, whose writing thread does the rest. Without an archive (covers turned off, or no data
// folder) nothing is kept.
//
// The render is one UI pass into a texture and its read-back, in the frame the verdict opens; a
// failure there is logged and never reaches the game. Every frame the keeper runs the archive's
// follow-ups (logging, the gallery's loaded thumbnails).

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "game/gallery/CoverArchive.h"

namespace Corvane::Covertake {

class CoverKeeper final : public engine::Component {
    ENGINE_FIELDS((Optional, std::shared_ptr<CoverArchive>, _archive),
                  (Optional, int, _coverWidth, 720),    // the PNG fits into this box, keeping the cover's aspect
                  (Optional, int, _coverHeight, 1280))

public:
    // Renders `cover` and queues it with `record` (its time is set here). Returns whether it was
    // queued: false without an archive, for a cover that is not a UI element with an area, or when
    // the render failed (logged).
    bool Keep(engine::SceneObject& cover, CoverRecord record);

    const std::shared_ptr<CoverArchive>& Archive() const { return _archive; }
    void Archive(std::shared_ptr<CoverArchive> archive) { _archive = std::move(archive); }

    // The pixel size of a cover of `size` canvas units inside the keeper's box (each side at least 1).
    static glm::ivec2 CoverPixels(glm::vec2 size, glm::ivec2 box);

protected:
    void OnUpdate() override;
};

}  // namespace Corvane::Covertake
