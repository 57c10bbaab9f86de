#pragma once
// LiveList<T>: the components of one kind that are live now, for a system that walks them every
// frame (the renderer's cameras, renderers and lights). A component holds one LiveList<T> member,
// joins in OnEnable and leaves in OnDisable and its destructor. Copying the member (as clone does)
// gives a copy that has not joined: the clone joins when it becomes live itself.

#include <vector>

namespace engine {

template <typename T>
class LiveList {
public:
    LiveList() = default;
    LiveList(const LiveList&) {}
    LiveList& operator=(const LiveList&) { return *this; }

    // Every live member, in the order they joined.
    static const std::vector<T*>& All() { return Members(); }

    void Join(T* member) {
        if (_joined) return;
        Members().push_back(member);
        _joined = true;
    }
    void Leave(T* member) {
        if (!_joined) return;
        std::erase(Members(), member);
        _joined = false;
    }

private:
    static std::vector<T*>& Members() {
        static std::vector<T*> members;
        return members;
    }
    bool _joined = false;
};

}  // namespace engine
