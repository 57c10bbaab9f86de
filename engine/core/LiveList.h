#pragma once
// LiveList<T>: the components of one kind that are live now in one world, for a system that walks
// them every frame (the renderer's cameras, renderers and lights; the canvases). A component holds
// one LiveList<T> member, joins in OnEnable and leaves in OnDisable (the member leaves by itself when
// destroyed). It joins the list of the world its scene belongs to; a component in a scene no world
// owns joins nothing.
// Copying the member (as clone does) gives a copy that has not joined: the clone joins when it
// becomes live itself.
// Leaving costs O(1): the member's slot is cleared and the list closes its gaps, keeping the join
// order, the next time it is read, so that tearing down n members is linear.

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

    // Every live member of `world`, in the order they joined. Valid until the next join or leave; a
    // member that leaves while the list is walked leaves a null in its place until the next read.
    static const std::vector<T*>& All(World& world) {
        Members& list = world.System<Members>();
        list.CloseGaps();
        return list.members;
    }

    void Join(T* member) {
        if (_joined) return;
        const SceneObject* object = member->GetSceneObject();
        World* world = object ? World::Of(object->GetScene()) : nullptr;
        if (!world) return;
        _joined = &world->System<Members>();
        _index = _joined->members.size();
        _joined->members.push_back(member);
        _joined->slots.push_back(this);
        _member = member;
    }
    void Leave(T* member) {
        if (!_joined) return;
        _joined->members[_index] = nullptr;
        _joined->slots[_index] = nullptr;
        ++_joined->gaps;
        _joined = nullptr;
        _member = nullptr;
    }

private:
    struct Members {
        std::vector<T*> members;
        std::vector<LiveList*> slots;  // the LiveList member of each entry, to renumber it
        std::size_t gaps = 0;

        void CloseGaps() {
            if (gaps == 0) return;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (!members[i]) continue;
                members[kept] = members[i];
                slots[kept] = slots[i];
                slots[kept]->_index = kept;
                ++kept;
            }
            members.resize(kept);
            slots.resize(kept);
            gaps = 0;
        }
    };
    Members* _joined = nullptr;  // the world's list while joined
    std::size_t _index = 0;      // position in it
    T* _member = nullptr;
};

}  // namespace engine
