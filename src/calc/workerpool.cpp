#include "workerpool.h"

#include <algorithm>
#include <system_error>

namespace calc {

int WorkerPool::defaultHelpers()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A WebAssembly build without threads (a page opened from disk has none): the calling thread
    // alone.
    return 0;
#else
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hardware) - 1, 0, kMostHelpers);
#endif
}

WorkerPool &WorkerPool::shared()
{
    static WorkerPool pool(kMostHelpers);
    return pool;
}

WorkerPool::WorkerPool(int maxHelpers)
    : m_maxHelpers(std::max(maxHelpers, 0))
{}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads) {
        t.join();
    }
}

int WorkerPool::startHelpers(int wanted)
{
    // Called with m_mutex held. A helper started now sees the next generation as new work.
    while (static_cast<int>(m_threads.size()) < wanted) {
        try {
            const int index = static_cast<int>(m_threads.size()) + 1;
            m_threads.emplace_back([this, index] { helperLoop(index); });
        } catch (const std::system_error &) {
            break; // no more threads to be had: the loop runs on those that exist
        }
    }
    return std::min(wanted, static_cast<int>(m_threads.size()));
}

int WorkerPool::run(int helpers, ParticipantBody body)
{
    helpers = std::min(helpers, m_maxHelpers);
    std::unique_lock<std::mutex> exclusive(m_runMutex, std::try_to_lock);
    if (helpers <= 0 || !exclusive.owns_lock()) {
        body(0);
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wanted = startHelpers(helpers);
        m_body = &body;
        m_open = true;
        m_inside = 0;
        m_calls = 1;
        ++m_generation;
    }
    m_wake.notify_all();
    body(0);
    // Helpers that have not started by now (not yet scheduled) stay out of this loop: the
    // caller waits only for those inside `body`.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_open = false;
    m_done.wait(lock, [this] { return m_inside == 0; });
    m_body = nullptr;
    return m_calls;
}

void WorkerPool::helperLoop(int index)
{
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop) {
            return;
        }
        seen = m_generation;
        if (!m_open || index > m_wanted) {
            continue;
        }
        const ParticipantBody *body = m_body;
        ++m_inside;
        ++m_calls;
        lock.unlock();
        (*body)(index);
        lock.lock();
        if (--m_inside == 0) {
            m_done.notify_one();
        }
    }
}

} // namespace calc
