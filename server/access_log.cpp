/*
 * Builds one text line per request and gathers the lines in memory, to be written when flush is
 * called, when the object is destroyed or when 64 KiB have piled up. Writing out splits the
 * gathered text at line ends, so that a line which would pass the size limit starts a fresh file
 * after the older ones have moved up. One mutex guards the gathered text, the time stamp and the
 * open file.
 */
#include "access_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace tovix_service {

AccessLog::AccessLog(std::filesystem::path path, std::int64_t maxBytes, int files)
    : path_(std::move(path)), maxBytes_(maxBytes), files_(std::max(files, 1))
{
    open();
    if (fd_ < 0)
        throw std::runtime_error("cannot open " + path_.string());
}

namespace {

// Lines kept in memory before a request writes them out itself.
constexpr std::size_t kWaitingBytes = 64 * 1024;

}  // namespace

AccessLog::~AccessLog()
{
    flush();
    if (fd_ >= 0)
        ::close(fd_);
}

void AccessLog::open()
{
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    struct stat status {};
    // An existing file is continued after a restart, so its present length already counts toward
    // the limit.
    size_ = fd_ >= 0 && ::fstat(fd_, &status) == 0 ? std::int64_t(status.st_size) : 0;
}

void AccessLog::rotate()
{
    if (fd_ >= 0)
        ::close(fd_);
    const auto numbered = [this](int n) { return path_.string() + "." + std::to_string(n); };
    if (files_ == 1) {
        ::unlink(path_.c_str());
    } else {
        // A rename replaces its target, so the highest number moves first. With four files .2
        // becomes .3, .1 becomes .2 and the current file becomes .1; the other direction would
        // overwrite .2 before it had moved.
        for (int n = files_ - 2; n >= 1; --n)
            ::rename(numbered(n).c_str(), numbered(n + 1).c_str());
        ::rename(path_.c_str(), numbered(1).c_str());
    }
    open();
}

void AccessLog::write(const std::string& method, const std::string& path, int status, double milliseconds)
{
    // A long method or path is cut short; the line still ends.
    char line[512];
    // One byte stays free for the newline, however much put has to cut.
    const std::size_t room = sizeof line - 1;
    std::size_t size = 0;
    const auto put = [&](std::string_view text) {
        const std::size_t length = std::min(text.size(), room - size);
        std::memcpy(line + size, text.data(), length);
        size += length;
    };
    // Counting in whole hundredths keeps the output to two decimals: 12.3 becomes 1230 and prints
    // as 12.30ms. A negative time counts as 0.
    const auto hundredths = std::llround(std::max(milliseconds, 0.0) * 100);
    char number[48];
    const int numberSize = std::snprintf(number, sizeof number, " %d %lld.%02lldms", status, hundredths / 100,
                                         hundredths % 100);
    // Must be held before timeStamp, whose view points into the shared stamp_, until put has
    // copied it.
    const std::lock_guard lock(mutex_);
    put(timeStamp());
    put(" ");
    put(method);
    put(" ");
    put(path);
    put(std::string_view(number, std::size_t(std::max(numberSize, 0))));
    line[size++] = '\n';
    waiting_.append(line, size);
    // The mutex is already held here, and flush would lock it a second time.
    if (waiting_.size() >= kWaitingBytes)
        flushLocked();
}

// The second's "YYYY-MM-DDTHH:MM:SSZ", formatted once a second.
std::string_view AccessLog::timeStamp()
{
    const std::time_t now = std::time(nullptr);
    if (now != stampedAt_) {
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(stamp_, sizeof stamp_, "%Y-%m-%dT%H:%M:%SZ", &utc);
        stampedAt_ = now;
    }
    return stamp_;
}

void AccessLog::flush()
{
    const std::lock_guard lock(mutex_);
    flushLocked();
}

void AccessLog::flushLocked()
{
    std::size_t written = 0;  // waiting_ before this is in a file
    std::int64_t fileSize = size_;
    for (std::size_t at = 0; at < waiting_.size();) {
        const std::size_t end = std::min(waiting_.find('\n', at), waiting_.size() - 1) + 1;
        const auto length = std::int64_t(end - at);
        // With a limit of 100 and 90 bytes in the file, a line of 8 fits (98) and a following line
        // of 12 does not (110), so the first is written, the files move up and the second opens
        // the new file. An empty file takes a line of any length, otherwise an oversized one would
        // rotate for nothing.
        if (fileSize > 0 && fileSize + length > maxBytes_) {
            append(written, at);
            rotate();
            written = at;
            fileSize = size_;
        }
        fileSize += length;
        at = end;
    }
    append(written, waiting_.size());
    waiting_.clear();
}

void AccessLog::append(std::size_t from, std::size_t to)
{
    // A full disk or a lost file must not stop the service; the answers have gone out already.
    if (fd_ >= 0 && to > from && ::write(fd_, waiting_.data() + from, to - from) > 0)
        size_ += std::int64_t(to - from);
}

}  // namespace tovix_service
