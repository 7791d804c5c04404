#include "access_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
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

AccessLog::~AccessLog()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void AccessLog::open()
{
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    struct stat status {};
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
        for (int n = files_ - 2; n >= 1; --n)
            ::rename(numbered(n).c_str(), numbered(n + 1).c_str());
        ::rename(path_.c_str(), numbered(1).c_str());
    }
    open();
}

void AccessLog::write(const std::string& method, const std::string& path, int status, double milliseconds)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char line[512];
    const int size = std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02dZ %s %s %d %.2fms\n",
                                   utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                                   method.c_str(), path.c_str(), status, milliseconds);
    if (size <= 0)
        return;
    const std::size_t length = std::size_t(std::min(size, int(sizeof line) - 1));
    const std::lock_guard lock(mutex_);
    if (size_ > 0 && size_ + std::int64_t(length) > maxBytes_)
        rotate();
    // A full disk or a lost file must not stop the service; the answer has gone out already.
    if (fd_ >= 0 && ::write(fd_, line, length) > 0)
        size_ += std::int64_t(length);
}

}  // namespace tovix_service
