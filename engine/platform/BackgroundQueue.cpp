#include "engine/platform/BackgroundQueue.h"

#include <exception>
#include <utility>

namespace engine {

BackgroundQueue::BackgroundQueue(std::function<void(const std::string&)> onFailure)
    : _onFailure(std::move(onFailure)), _worker([this] { Work(); }) {}

BackgroundQueue::~BackgroundQueue() {
    Drain();
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _worker.join();
}

void BackgroundQueue::Post(Job job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void BackgroundQueue::RunFollowUps() {
    std::deque<FollowUp> ready;
    {
        std::lock_guard lock(_mutex);
        ready.swap(_followUps);
    }
    for (FollowUp& followUp : ready) {
        if (followUp) followUp();
    }
}

void BackgroundQueue::Drain() {
    {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _jobs.empty() && _running == 0; });
    }
    RunFollowUps();
}

int BackgroundQueue::Pending() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_jobs.size()) + _running;
}

void BackgroundQueue::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
            ++_running;
        }
        FollowUp followUp;
        try {
            followUp = job();
        } catch (const std::exception& e) {
            followUp = [this, message = std::string(e.what())] {
                if (_onFailure) _onFailure(message);
            };
        } catch (...) {
            followUp = [this] {
                if (_onFailure) _onFailure("a background job failed");
            };
        }
        {
            std::lock_guard lock(_mutex);
            if (followUp) _followUps.push_back(std::move(followUp));
            --_running;
        }
        _idle.notify_all();
    }
}

}  // namespace engine
