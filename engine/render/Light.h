#pragma once
// Light: the studio lights that lit materials see.
//
//   Directional  parallel light along the object's forward (+Z) axis
//   Spot         a soft-edged cone from the object's position along its forward axis, like a
//                studio head with a softbox: full inside innerAngle, fading to nothing at outerAngle
//   Ambient      a soft sky-and-ground fill from every direction: `color` from above, `groundColor`
//                from below
//
// A renderer uses the live lights in the order they became live: the first four directional or spot
// lights and the sum of the ambient ones. The first directional or spot light is the key: it alone
// adds highlights. When no light is live, lit materials get the default studio
// set (StudioLightSet::Default) so that a scene without lights is still readable.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/LiveList.h"
#include "engine/math/Color.h"

namespace engine {

class Scene;
class Transform;

enum class LightKind { Directional, Spot, Ambient };

class Light : public Component {
    ENGINE_FIELDS((Optional, LightKind, _kind, LightKind::Directional),
                  (Optional, Color, _color, Color::kWhite),
                  (Optional, float, _intensity, 1.0f),
                  (Optional, Color, _groundColor, 0.3f, 0.28f, 0.26f, 1.0f),  // ambient only
                  (Optional, float, _innerAngle, 25.0f),                      // spot only, degrees from the axis
                  (Optional, float, _outerAngle, 45.0f),
                  (Optional, float, _range, 0.0f))  // spot only: distance at which the light has fallen to half (0 = no falloff)

public:
    Light() = default;
    Light(const Light& other) = default;
    ~Light() override;


    static const std::vector<Light*>& LiveLights(World& world) { return LiveList<Light>::All(world); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LiveList<Light> _live;
};

// A classic three-light portrait set: a warm key (spot) high at the front left, a cool, weak fill
// from the right, a rim light from behind, and an ambient wash.
struct StudioLightSet {
    struct Entry {
        Light::Setup setup;
        glm::vec3 position;
        glm::vec3 target;
    };
    std::vector<Entry> lights;

    // Aimed at `subject`, lighting a set whose camera looks along +Z.
    static StudioLightSet Default(glm::vec3 subject = glm::vec3(0.0f, 1.0f, 0.0f));
    // Creates one object per light ("Key Light", "Fill Light", ...) under `parent` (or at the root).
    void Build(Scene& scene, Transform* parent = nullptr) const;
};

}  // namespace engine
