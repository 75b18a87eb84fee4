/*
 * Shares the bands of one job among a fixed set of threads, the calling one included. Run
 * publishes the job under the mutex and wakes the workers, then everyone draws band numbers from
 * one counter until it runs out.
 */
#include "platform/sdl/BandWorkers.h"

namespace engine {

BandWorkers::BandWorkers(int threads) {
    // The caller is thread 0, so 4 threads start 3 workers, numbered 1 to 3.
    for (int i = 1; i < threads; ++i) {
        workers_.emplace_back([this, i] { Work(i); });
    }
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void BandWorkers::Run(int bands, const std::function<void(int, int)>& job) {
    if (workers_.empty() || bands <= 1) {
        for (int band = 0; band < bands; ++band) {
            job(band, 0);
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        bands_ = bands;
        nextBand_ = 0;
        // Every worker reports back, even one that found no band left, so none still reads the
        // caller's `job` once Run returns.
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    TakeBands(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

void BandWorkers::TakeBands(int thread) {
    for (;;) {
        int band = 0;
        {
            std::lock_guard lock(mutex_);
            if (nextBand_ >= bands_) {
                return;
            }
            band = nextBand_++;
        }
        (*job_)(band, thread);
    }
}

void BandWorkers::Work(int thread) {
    long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing generations runs a worker once per job and catches one published before it
            // began waiting.
            wake_.wait(lock, [this, seen] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
        }
        TakeBands(thread);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

}  // namespace engine
