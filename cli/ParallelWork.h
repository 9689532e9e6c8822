// Work on many items at once: `threads` threads take the items' indices one after the other
// and run the work on each; the work ends when the object does. Where no thread can be had at
// all, the constructor does the work itself, one item after the other.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

class CParallelWork {
public:
    CParallelWork(std::size_t items, unsigned threads, std::function<void(std::size_t)> work);
    ~CParallelWork() = default; // the threads join

private:
    void TakeItems();

    const std::size_t m_nItems;
    const std::function<void(std::size_t)> m_work;
    std::atomic<std::size_t> m_nNext = 0;
    std::vector<std::jthread> m_threads; // last: they start once the rest exists
};
