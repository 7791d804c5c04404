// Removes what every request may leave behind once its keeping time is over: old history and
// limit rows of the store, and old mails of the spool folder, a small batch at a time.
#pragma once

#include "store.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tovix_service {

// Mails of the spool folder older than `keep`; at most `batch` of them removed. How many it removed.
int remove_old_mails(const std::filesystem::path& spool, std::chrono::seconds keep, int batch);

// One pass now and then, on a thread of its own, until destroyed.
class Housekeeping {
public:
    Housekeeping(Store& store, Retention retention, std::filesystem::path spool, std::chrono::seconds spoolKeep);
    ~Housekeeping();
    Housekeeping(const Housekeeping&) = delete;
    Housekeeping& operator=(const Housekeeping&) = delete;

    // Every batch due now; how many rows and mails it removed.
    int pass();

private:
    void run();
    // False when the keeping ends before `pause` is over.
    bool sleep(std::chrono::milliseconds pause);

    Store& store_;
    Retention retention_;
    std::filesystem::path spool_;
    std::chrono::seconds spoolKeep_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace tovix_service
