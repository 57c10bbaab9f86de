#pragma once
// LiveList<T>: the components of one kind that are live now in one world, for a system that walks
// them every frame (the renderer's cameras, renderers and lights; the canvases). A component holds
// one LiveList<T> member, joins in OnEnable and leaves in OnDisable (the member leaves by itself when
// destroyed). It joins the list of the world its scene belongs to; a component in a scene no world
// owns joins nothing.
// Copying the member (as clone does) gives a copy that has not joined: the clone joins when it
// becomes live itself.

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

template <typename T>
class LiveList {
public:
    LiveList() = default;
    LiveList(const LiveList&) {}
    LiveList& operator=(const LiveList&) { return *this; }
    ~LiveList() { Leave(_member); }

    // Every live member of `world`, in the order they joined. Valid until the next join or leave.
    static const std::vector<T*>& All(World& world) { return world.System<Members>().members; }

    void Join(T* member) {
        if (_joined) return;
        const SceneObject* object = member->GetSceneObject();
        World* world = object ? World::Of(object->GetScene()) : nullptr;
        if (!world) return;
        _joined = &world->System<Members>().members;
        _joined->push_back(member);
        _member = member;
    }
    void Leave(T* member) {
        if (!_joined) return;
        std::erase(*_joined, member);
        _joined = nullptr;
        _member = nullptr;
    }

private:
    struct Members {
        std::vector<T*> members;
    };
    std::vector<T*>* _joined = nullptr;  // the world's list while joined
    T* _member = nullptr;
};

}  // namespace engine
