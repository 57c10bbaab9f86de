#include "engine/ui/KeyShortcut.h"

#include <algorithm>

namespace engine {

bool KeyShortcut::Handles(Key key) const { return std::find(_keys.begin(), _keys.end(), key) != _keys.end(); }

}  // namespace engine
