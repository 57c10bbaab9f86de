#pragma once
// KeyShortcut: keys that act on its object as a tap would. The event system (EventSystem.h) turns a
// key going down into a press on the object, at the centre of its rect, and the key coming up into
// the release and the click; a swipe shortcut moves the release by a share of the screen, so a drag
// handler there sees a swipe. The rules that hear taps therefore hear keys, with nothing of their own.
//
// A shortcut acts only when its object could be tapped: live, and the topmost UI hit at its rect's
// centre is the object or one under it (an overlay on top of it takes the keys away with the taps).
// When several shortcuts of a key could act, the one that became live last does.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/LiveList.h"
#include "engine/platform/Input.h"

namespace engine {

class KeyShortcut final : public Component {
    using KeyList = std::vector<Key>;
    ENGINE_FIELDS((Optional, KeyList, _keys),
                  (Optional, glm::vec2, _swipe, 0.0f, 0.0f))  // release offset, in screen widths and heights

public:
    const std::vector<Key>& Keys() const { return _keys; }
    glm::vec2 Swipe() const { return _swipe; }
    bool Handles(Key key) const;

    // The live shortcuts of a world, in the order they became live.
    static const std::vector<KeyShortcut*>& All(World& world) { return LiveList<KeyShortcut>::All(world); }

protected:
    void OnEnable() override { _live.Join(this); }
    void OnDisable() override { _live.Leave(this); }

private:
    LiveList<KeyShortcut> _live;
};

}  // namespace engine
