/*
 * Reads, replaces and extends files through POSIX calls. A replacement is written beside its
 * target by write_temp, renamed over it by commit_temp and made lasting by sync_folder;
 * replace_file runs these for one file, while FileBatch calls the steps itself and flushes its
 * temporaries together with flush_files. Failures travel through errno, which has to be turned
 * into text before another system call overwrites it. Some functions throw that text in a
 * TovixError, while exists, holds, append_at and remove_file answer with a bool.
 */
#include "storage/file_io.h"

#include "base/errors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace file_io {
namespace {

QString file_name(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString system_reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void fail_write(const QString& path, const QString& reason)
{
    throw TovixError(QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(file_name(path), reason));
}

[[noreturn]] void fail_read(const QString& path, const QString& reason)
{
    throw TovixError(QStringLiteral("파일을 읽을 수 없습니다: %1 (%2)").arg(file_name(path), reason));
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    // -1 means nothing to close; write_temp sets it to take the descriptor back.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// One write may take fewer bytes than asked, so the loop moves on by what was taken and retries
// after a signal. On false, errno still holds the reason for the caller.
bool write_all(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> read_file(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so a pipe or device planted under the file's name cannot stall the game.
    Fd file{::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail_read(path, system_reason());
    }
    struct stat info {};
    // Asks the open descriptor rather than the path, so the file checked is the file read.
    if (::fstat(file.fd, &info) != 0)
        fail_read(path, system_reason());
    if (!S_ISREG(info.st_mode))
        fail_read(path, QStringLiteral("일반 파일이 아닙니다"));
    if (info.st_size > limit)
        fail_read(path, QStringLiteral("파일이 너무 큽니다"));
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qint64 done = 0;
    while (true) {
        if (done == bytes.size()) {
            // The file may have grown since fstat; read on in small steps up to the limit.
            if (done >= limit + 1)
                break;
            // One byte past the limit is enough to prove a file too long. With a limit of 10 and a
            // full 10-byte buffer, it grows to 11: end of file then leaves done at 10 and passes,
            // while one more byte makes it 11 and fails below.
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(done + 4096, limit + 1)));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail_read(path, system_reason());
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        fail_read(path, QStringLiteral("파일이 너무 큽니다"));
    // Drops the unused tail, also when the file shrank after fstat.
    bytes.resize(static_cast<qsizetype>(done));
    return bytes;
}

bool exists(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool holds(const QString& path, const QByteArray& bytes)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != bytes.size())
        return false;
    try {
        // The expected size is the limit, so a file that grew meanwhile throws and counts as
        // different; one that vanished gives nullopt, which never equals the bytes.
        return read_file(path, bytes.size()) == bytes;
    } catch (const TovixError&) {
        return false;
    }
}

QString write_temp(const QString& path, const QByteArray& bytes, int mode, bool flush)
{
    // The temporary sits in the target's folder, since a rename cannot cross file systems. Its
    // closing suffix is what recover_folder searches for when it clears leftovers.
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX" + kTempSuffix;
    Fd file{::mkostemps(temp.data(), static_cast<int>(std::strlen(kTempSuffix)), O_CLOEXEC)};
    if (file.fd < 0)
        fail_write(path, system_reason());
    // The reason arrives as finished text, so unlink may change errno without harm.
    const auto give_up = [&](const QString& reason) {
        ::unlink(temp.constData());
        fail_write(path, reason);
    };
    // mkostemps creates the file for its owner alone; fchmod sets the exact mode, whatever the
    // umask.
    if (::fchmod(file.fd, static_cast<mode_t>(mode)) != 0 || !write_all(file.fd, bytes.constData(), bytes.size()) ||
        (flush && ::fdatasync(file.fd) != 0))
        give_up(system_reason());
    // Closed by hand because close can report a late write error. The descriptor is taken from
    // `file` first, or its destructor would close the same number again.
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0)
        give_up(system_reason());
    return QFile::decodeName(temp);
}

// lstat does not follow links, so a symbolic link is refused as well. A missing path passes, as
// there is nothing to replace.
void check_replaceable(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        fail_write(path, QStringLiteral("일반 파일이 아닙니다"));
}

void flush_files(const QStringList& paths)
{
    // One slot per path, so the threads need no lock. They join at the end of the inner block,
    // before the slots are read.
    std::vector<int> errors(static_cast<std::size_t>(paths.size()), 0);
    {
        std::vector<std::jthread> flushes;
        for (qsizetype i = 0; i < paths.size(); ++i)
            flushes.emplace_back([&, i] {
                Fd file{::open(QFile::encodeName(paths[i]).constData(), O_RDONLY | O_CLOEXEC)};
                if (file.fd < 0 || ::fdatasync(file.fd) != 0)
                    errors[static_cast<std::size_t>(i)] = errno;
            });
    }
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (errors[static_cast<std::size_t>(i)] != 0) {
            // errno belongs to each thread, so the stored value is put back here for
            // system_reason.
            errno = errors[static_cast<std::size_t>(i)];
            fail_write(paths[i], system_reason());
        }
}

void commit_temp(const QString& temp, const QString& path)
{
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = system_reason();
        ::unlink(QFile::encodeName(temp).constData());
        fail_write(path, reason);
    }
}

// A rename survives a power loss only once the folder itself is flushed.
void sync_folder(const QString& folder)
{
    Fd dir{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0 || ::fsync(dir.fd) != 0)
        fail_write(folder, system_reason());
}

void replace_file(const QString& path, const QByteArray& bytes, int mode)
{
    commit_temp(write_temp(path, bytes, mode), path);
    sync_folder(QFileInfo(path).absolutePath());
}

// A missing file is created, which suits offset 0 only: a file shorter than `offset` is refused,
// as extending it would leave a gap of zeros. With offset 100 and 20 bytes, a file left at 110 by
// a broken attempt is cut to 100 and ends at 120.
bool append_at(const QString& path, qint64 offset, const QByteArray& bytes)
{
    Fd file{::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < offset)
        return false;
    return ::ftruncate(file.fd, offset) == 0 && ::lseek(file.fd, offset, SEEK_SET) == offset &&
           write_all(file.fd, bytes.constData(), bytes.size()) && ::fsync(file.fd) == 0;
}

// A file already gone counts as removed, so a repeated recovery does not fail on it.
bool remove_file(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

}  // namespace file_io
