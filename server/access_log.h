// One line per request: time, method, path of the route table (or "-"), status, milliseconds.
// Queries carry passwords and codes, so they never reach this file. Past a size the file starts
// anew and the older ones move up: access.log.1 is the newest of them, the oldest is dropped.
// Lines wait in memory until `flush`, so a request costs no write to the disk of its own.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace tovix_service {

class AccessLog {
public:
    // `files`: how many files are kept, this one included.
    AccessLog(std::filesystem::path path, std::int64_t maxBytes, int files);
    // Writes the lines still waiting.
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void write(const std::string& method, const std::string& path, int status, double milliseconds);
    // Writes the lines waiting so far; a line that would take a file past its size starts the next.
    void flush();

private:
    std::string_view timeStamp();
    void open();
    void rotate();
    void flushLocked();
    void append(std::size_t from, std::size_t to);

    std::filesystem::path path_;
    std::int64_t maxBytes_;
    int files_;
    std::mutex mutex_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string waiting_;
    std::time_t stampedAt_ = -1;
    char stamp_[32] = "";
};

}  // namespace tovix_service
