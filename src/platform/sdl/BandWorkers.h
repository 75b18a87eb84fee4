#pragma once
// A few threads that paint a frame together, each a band of rows at a time: the painter
// records the frame's drawing, then every band replays it clipped to its rows. Every pixel is
// painted by one thread in the order the drawing was asked for, so the picture is the same as
// one thread would make.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BandWorkers {
  public:
    // `threads` counts the calling thread: 1 paints everything on it.
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Calls job(band, thread) for every band in 0..bands-1, bands handed out as threads come
    // free; `thread` is 0..threads()-1 and the same thread never runs two jobs at once.
    // Returns when all are done.
    void Run(int bands, const std::function<void(int band, int thread)>& job);

  private:
    void Work(int thread);
    void TakeBands(int thread);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int, int)>* job_ = nullptr;
    int bands_ = 0;
    int nextBand_ = 0;
    int busy_ = 0;
    long generation_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
