/*
 * Runs one piece of work at a time on its own thread, which the destructor joins.
 */
#include "document/doc/OperationWorker.h"

COperationWorker::~COperationWorker() { Wait(); }

bool COperationWorker::Start(std::function<void()> work) {
    if (running.load())
        return false;
    // Assigning to a std::thread that is still joinable would end the program.
    Wait(); // the previous thread has done its work; collect it
    running.store(true);
    thread = std::thread([this, work = std::move(work)] {
        work();
        // Cleared before the signal, so a handler of Finished can start new work.
        running.store(false);
        emit Finished();
    });
    return true;
}

void COperationWorker::Wait() {
    if (thread.joinable())
        thread.join();
}
