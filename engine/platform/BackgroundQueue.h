#pragma once
// BackgroundQueue: one worker thread that runs jobs in the order they were posted, for slow work a
// frame must not wait for (encoding and writing files).
//
// A job runs on the worker and returns what is left to do on the main thread (or nothing): those
// follow-ups run, in order, when the owner calls RunFollowUps() from the main thread (once a frame)
// or Drain(). Jobs touch only what they were given; the follow-ups are where results meet the scene,
// the log or anything else that is main-thread only. A job that throws is caught; its message comes
// back as a follow-up that hands it to `onFailure` (given at construction).
//
// The destructor waits for the jobs still queued and runs their follow-ups, so nothing posted is
// lost when the game quits.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class BackgroundQueue {
public:
    using FollowUp = std::function<void()>;
    using Job = std::function<FollowUp()>;

    explicit BackgroundQueue(std::function<void(const std::string&)> onFailure = {});
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    // Queues `job` behind the others. Main thread.
    void Post(Job job);
    // Runs the follow-ups of the jobs finished so far. Main thread.
    void RunFollowUps();
    // Waits until every job posted so far has run, then runs the follow-ups. Main thread.
    void Drain();
    // Jobs posted and not yet finished.
    int Pending() const;

private:
    void Work();

    std::function<void(const std::string&)> _onFailure;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    std::deque<FollowUp> _followUps;
    int _running = 0;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine
