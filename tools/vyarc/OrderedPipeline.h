#pragma once
// Work that may run on several threads while its results are used in the
// order it was handed in: the calling thread submits inputs and takes
// outputs; worker threads turn one into the other. With one thread the work
// runs inside Submit, so a single-threaded run takes exactly the same steps.
// A failure of the work is handed back by Take at that item's turn.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace vyarc {

template <class Input, class Output>
class OrderedPipeline {
public:
    using Work = std::function<Output(Input&)>;

    // The workers start with the first item worth handing over, so work that
    // is all small never starts a thread.
    OrderedPipeline(unsigned threads, Work work) : threads_(threads > 1 ? threads : 0), work_(std::move(work)) {}
    ~OrderedPipeline() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }
    OrderedPipeline(const OrderedPipeline&) = delete;
    OrderedPipeline& operator=(const OrderedPipeline&) = delete;

    // Small work runs at once on the calling thread: handing it over would
    // cost more than doing it.
    void Submit(Input input, bool small = false) {
        if (threads_ == 0 || small) {
            std::unique_lock<std::mutex> hold(lock_);
            slots_.emplace_back();
            Slot& slot = slots_.back();
            hold.unlock();
            Run(slot, input);
            return;
        }
        while (workers_.size() < threads_) workers_.emplace_back([this] { Serve(); });
        std::lock_guard<std::mutex> hold(lock_);
        slots_.emplace_back();
        slots_.back().input = std::move(input);
        pending_.push_back(&slots_.back());
        wake_.notify_one();
    }

    // A failure met while preparing an input, reported at the item's turn.
    void SubmitFailure(std::exception_ptr failure) {
        std::lock_guard<std::mutex> hold(lock_);
        slots_.emplace_back();
        slots_.back().failure = std::move(failure);
        slots_.back().done = true;
    }

    std::size_t InFlight() const {
        std::lock_guard<std::mutex> hold(lock_);
        return slots_.size();
    }

    // The oldest item's output; rethrows its failure. When no worker has
    // started it yet, the calling thread does it instead of waiting.
    Output Take() {
        std::unique_lock<std::mutex> hold(lock_);
        if (slots_.empty()) throw std::logic_error("nothing was submitted to take");
        Slot& front = slots_.front();
        if (!front.done && !pending_.empty() && pending_.front() == &front) {
            pending_.pop_front();
            Input input = std::move(*front.input);
            front.input.reset();
            hold.unlock();
            Run(front, input);
            hold.lock();
        }
        done_.wait(hold, [this] { return slots_.front().done; });
        Slot slot = std::move(slots_.front());
        slots_.pop_front();
        hold.unlock();
        if (slot.failure) std::rethrow_exception(slot.failure);
        return std::move(*slot.output);
    }

private:
    struct Slot {
        std::optional<Input> input;
        std::optional<Output> output;
        std::exception_ptr failure;
        bool done = false;
    };

    // Runs the work (without the lock) and records its outcome (with it).
    void Run(Slot& slot, Input& input) {
        std::optional<Output> output;
        std::exception_ptr failure;
        try {
            output.emplace(work_(input));
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> hold(lock_);
        slot.output = std::move(output);
        slot.failure = std::move(failure);
        slot.done = true;
        // only the oldest item's end can let the taker go on
        if (&slot == &slots_.front()) done_.notify_one();
    }

    void Serve() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) return;  // left early: what is still waiting is dropped
            Slot* slot = pending_.front();
            pending_.pop_front();
            Input input = std::move(*slot->input);
            slot->input.reset();
            hold.unlock();
            Run(*slot, input);
            hold.lock();
        }
    }

    unsigned threads_;  // 0: everything runs on the calling thread
    Work work_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Slot> slots_;     // in submission order; deque keeps addresses
    std::deque<Slot*> pending_;  // waiting for a worker
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace vyarc
