#pragma once
// Event<Args...>: a list of handlers that Invoke calls in the order they were added.
//
// Handlers added while the event runs are called from the next Invoke on; a handler removed while the
// event runs is not called any more. Copying an event (as clone does) gives an empty event: handlers
// added at run time belong to the original.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using EventHandle = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Returns a handle for Remove.
    EventHandle Add(Handler handler) {
        EventHandle handle = ++_lastHandle;
        _handlers.push_back({handle, std::move(handler)});
        return handle;
    }
    // Removes the handler; false when the handle is unknown (already removed).
    bool Remove(EventHandle handle) {
        for (auto& entry : _handlers) {
            if (entry.handle == handle && entry.handler) {
                entry.handler = nullptr;
                _dirty = true;
                if (_depth == 0) Compact();
                return true;
            }
        }
        return false;
    }
    void RemoveAll() {
        for (auto& entry : _handlers) entry.handler = nullptr;
        _dirty = true;
        if (_depth == 0) Compact();
    }
    int Count() const {
        int count = 0;
        for (auto& entry : _handlers) count += entry.handler ? 1 : 0;
        return count;
    }

    void Invoke(Args... args) {
        const std::size_t count = _handlers.size();
        ++_depth;
        try {
            for (std::size_t i = 0; i < count && i < _handlers.size(); ++i) {
                // Copy: the handler may remove itself while it runs.
                if (Handler handler = _handlers[i].handler) handler(args...);
            }
        } catch (...) {
            --_depth;
            if (_depth == 0) Compact();
            throw;
        }
        --_depth;
        if (_depth == 0) Compact();
    }

private:
    struct Entry {
        EventHandle handle;
        Handler handler;
    };
    void Compact() {
        if (!_dirty) return;
        std::erase_if(_handlers, [](const Entry& e) { return !e.handler; });
        _dirty = false;
    }

    std::vector<Entry> _handlers;
    EventHandle _lastHandle = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace engine
