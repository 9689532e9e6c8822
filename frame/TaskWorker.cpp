#include "frame/TaskWorker.h"

#include <chrono>
#include <utility>

CTaskWorker::CTaskWorker(ProgressTask task)
    : m_task(std::move(task)), m_thread(&CTaskWorker::Run, this) {}

CTaskWorker::~CTaskWorker() {
    if (m_thread.joinable())
        m_thread.join();
}

void CTaskWorker::Run() {
    try {
        m_task([this](const TaskProgress& progress) { return Report(progress); });
    } catch (...) {
        m_error = std::current_exception();
    }
    const std::lock_guard lock(m_mutex);
    m_bEnded = true;
    m_ended.notify_all();
}

BOOL CTaskWorker::Report(const TaskProgress& progress) {
    const std::lock_guard lock(m_mutex);
    m_progress = progress;
    return !m_bCancelled;
}

BOOL CTaskWorker::WaitForEnd(unsigned milliseconds) {
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this] { return m_bEnded; });
}

BOOL CTaskWorker::HasEnded() const {
    const std::lock_guard lock(m_mutex);
    return m_bEnded;
}

TaskProgress CTaskWorker::Progress() const {
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

void CTaskWorker::Join() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}
