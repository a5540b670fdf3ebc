#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace calc {

/// What each participant of a parallel loop runs, `body(participant)`: a reference to the caller's
/// callable, which must outlive the loop (a lambda written in the call does). Nothing is copied
/// or allocated.
class ParticipantBody final
{
public:
    template <typename Body>
    ParticipantBody(const Body &body) // implicit: the lambda is written in the call
        : m_object(&body)
        , m_call([](const void *object, int participant) {
            (*static_cast<const Body *>(object))(participant);
        })
    {}

    void operator()(int participant) const { m_call(m_object, participant); }

private:
    const void *m_object;
    void (*m_call)(const void *, int);
};

/// A few helper threads that live as long as the pool and join the calling thread in one
/// parallel loop at a time, so that a calculation does not pay for starting threads. Helpers are
/// started on first use, never more than `maxHelpers`.
///
/// `run` is safe to call from any thread: while one loop runs, another caller does its whole loop
/// alone on its own thread instead of waiting.
class WorkerPool final
{
public:
    /// Helpers of the shared pool.
    static constexpr int kMostHelpers = 7;

    /// Helpers the calculation asks for: one per hardware thread beyond the caller's, at most
    /// `kMostHelpers`.
    static int defaultHelpers();

    /// The pool of the calculation (up to `kMostHelpers` helpers), ended at program exit.
    static WorkerPool &shared();

    explicit WorkerPool(int maxHelpers);
    ~WorkerPool();

    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    /// Calls `body(0)` on the calling thread and `body(j)` on helper j (1 <= j <= k) at the same
    /// time, k being `helpers` limited to `maxHelpers` and to the threads that could be started.
    /// A helper that has not begun by the time `body(0)` returns is left out, so a busy machine
    /// never makes the caller wait for a thread that has nothing left to do; `body` must
    /// therefore share its work dynamically. Returns when every call made has returned, with the
    /// number of calls (1 to k + 1). `body` must not throw.
    int run(int helpers, ParticipantBody body);

private:
    void helperLoop(int index);
    int startHelpers(int wanted);

    const int m_maxHelpers;
    std::mutex m_runMutex; ///< held by the one caller whose loop runs on the helpers
    std::mutex m_mutex;    ///< guards everything below
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const ParticipantBody *m_body = nullptr;
    std::uint64_t m_generation = 0; ///< counts loops handed to the helpers
    int m_wanted = 0;               ///< helpers asked to take part in the current loop
    int m_inside = 0;               ///< helpers inside `body` now
    int m_calls = 0;                ///< calls of `body` in the current loop
    bool m_open = false;            ///< whether helpers may still join the current loop
    bool m_stop = false;
};

} // namespace calc
