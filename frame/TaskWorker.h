// CTaskWorker: a ProgressTask on a thread of its own, so that the window that started it goes on
// handling its messages meanwhile. The window looks at the latest progress when it likes and may
// ask the task to stop; whatever the task throws is thrown again by Join, on the window's thread.
#pragma once

#include "frame/TaskProgress.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

class CTaskWorker {
public:
    // Starts `task` at once.
    explicit CTaskWorker(ProgressTask task);
    // Waits for the task.
    ~CTaskWorker();
    CTaskWorker(const CTaskWorker&) = delete;
    CTaskWorker& operator=(const CTaskWorker&) = delete;

    // TRUE once the task has ended; waits up to `milliseconds` for that.
    BOOL WaitForEnd(unsigned milliseconds);
    BOOL HasEnded() const;
    TaskProgress Progress() const;
    // From now on the task's report answers FALSE.
    void Cancel() { m_bCancelled = true; }

    // Waits for the task, then throws what it threw, if anything.
    void Join();

private:
    void Run();
    BOOL Report(const TaskProgress& progress);

    ProgressTask m_task;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    TaskProgress m_progress;
    bool m_bEnded = false;
    std::atomic<bool> m_bCancelled = false;
    std::exception_ptr m_error;
    std::thread m_thread; // last: it starts once the rest exists
};
