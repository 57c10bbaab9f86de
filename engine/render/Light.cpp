#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"

namespace engine {
Light::~Light() { _live.Leave(this); }

void Light::OnEnable() { _live.Join(this); }

void Light::OnDisable() { _live.Leave(this); }

StudioLightSet StudioLightSet::Default(glm::vec3 subject) {
    StudioLightSet set;
    Light::Setup key;
    key._kind = LightKind::Spot;
    key._color = Color(1.0f, 0.95f, 0.86f, 1.0f);
    key._intensity = 1.7f;
    key._innerAngle = 18.0f;
    key._outerAngle = 42.0f;
    set.lights.push_back({key, subject + glm::vec3(-4.6f, 3.6f, -3.0f), subject});

    Light::Setup fill;
    fill._kind = LightKind::Directional;
    fill._color = Color(0.78f, 0.86f, 1.0f, 1.0f);
    fill._intensity = 0.3f;
    set.lights.push_back({fill, subject + glm::vec3(4.0f, 1.0f, -3.0f), subject});

    Light::Setup rim;
    rim._kind = LightKind::Directional;
    rim._color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    rim._intensity = 0.7f;
    set.lights.push_back({rim, subject + glm::vec3(2.5f, 3.0f, 3.5f), subject});

    Light::Setup ambient;
    ambient._kind = LightKind::Ambient;
    ambient._color = Color(0.3f, 0.31f, 0.34f, 1.0f);
    ambient._groundColor = Color(0.17f, 0.15f, 0.14f, 1.0f);
    ambient._intensity = 1.0f;
    set.lights.push_back({ambient, subject + glm::vec3(0.0f, 5.0f, 0.0f), subject});
    return set;
}

void StudioLightSet::Build(Scene& scene, Transform* parent) const {
    static const char* const kNames[] = {"Key Light", "Fill Light", "Rim Light", "Ambient Light"};
    int index = 0;
    for (const auto& entry : lights) {
        const char* name = index < 4 ? kNames[index] : "Light";
        SceneObject* object = scene.CreateObject(name, parent);
        object->GetTransform().Position(entry.position);
        object->GetTransform().Rotation(LookRotation(entry.target - entry.position));
        object->AddComponent<Light>()->Configure(entry.setup);
        ++index;
    }
}

}  // namespace engine
