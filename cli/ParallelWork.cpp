#include "cli/ParallelWork.h"

#include <system_error>

CParallelWork::CParallelWork(std::size_t items, unsigned threads,
                             std::function<void(std::size_t)> work)
    : m_nItems(items), m_work(std::move(work)) {
    try {
        for (unsigned thread = 0; thread < threads; ++thread)
            m_threads.emplace_back(&CParallelWork::TakeItems, this);
    } catch (const std::system_error&) {
        if (m_threads.empty())
            TakeItems();
    }
}

void CParallelWork::TakeItems() {
    for (std::size_t item; (item = m_nNext++) < m_nItems;)
        m_work(item);
}
