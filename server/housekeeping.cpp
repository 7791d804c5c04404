/*
 * Deletes expired store rows and spool files on a background thread, which runs passes until the
 * destructor sets ending_. Both pauses go through sleep(), so destruction cuts a wait short but
 * lets a batch in progress finish. The store is held by reference and must outlive this object.
 */
#include "housekeeping.h"

#include <ctime>
#include <iostream>

namespace tovix_service {

namespace fs = std::filesystem;

namespace {

// Small batches with a pause between them, so removing never holds the store for long.
constexpr int kBatch = 500;
constexpr auto kBetweenBatches = std::chrono::milliseconds(50);
constexpr auto kBetweenPasses = std::chrono::seconds(60);

}  // namespace

int remove_old_mails(const fs::path& spool, std::chrono::seconds keep, int batch)
{
    const auto before = fs::file_time_type::clock::now() - keep;
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(spool, error), end; !error && it != end && removed < batch; it.increment(error)) {
        std::error_code fileError;
        // On failure last_write_time returns the minimum time, which would pass as old; testing
        // fileError after it keeps such a file.
        if (it->is_regular_file(fileError) && it->last_write_time(fileError) < before && !fileError &&
            fs::remove(it->path(), fileError))
            ++removed;
    }
    return removed;
}

// thread_ is declared last, so the members run() uses are initialized before it starts.
Housekeeping::Housekeeping(Store& store, Retention retention, fs::path spool, std::chrono::seconds spoolKeep)
    : store_(store), retention_(retention), spool_(std::move(spool)), spoolKeep_(spoolKeep), thread_([this] { run(); })
{
}

Housekeeping::~Housekeeping()
{
    {
        // Without the lock, the notification could fall between sleep()'s check and its wait and
        // be lost.
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int Housekeeping::pass()
{
    int removed = 0;
    for (;;) {
        const auto now = std::int64_t(std::time(nullptr));
        const int rows = store_.removeOld(retention_, now, kBatch);
        const int coups = store_.removeOldRecords(now - retention_.coups, kBatch);
        const int mails = remove_old_mails(spool_, spoolKeep_, kBatch);
        removed += rows + coups + mails;
        // A full batch means more may be due: 500 rows, 20 coups and 3 mails lead to another
        // round.
        if ((rows < kBatch && coups < kBatch && mails < kBatch) || !sleep(kBetweenBatches))
            return removed;
    }
}

void Housekeeping::run()
{
    do {
        try {
            pass();
        } catch (const std::exception& error) {
            // The next pass tries again; serving goes on meanwhile.
            std::cerr << "tovix-service: housekeeping: " << error.what() << std::endl;
        }
    } while (sleep(kBetweenPasses));
}

bool Housekeeping::sleep(std::chrono::milliseconds pause)
{
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, pause, [this] { return ending_; });
}

}  // namespace tovix_service
