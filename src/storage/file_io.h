#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whole-file reads and writes of the game's files. Reads refuse anything that is not a plain
// file or is larger than `limit` before reading it whole; writes replace the file atomically
// (a temporary file in the same folder, flushed to disk, then renamed over the old one), so a
// crash leaves either the old or the new content. Failures throw TovixError in Korean.
namespace file_io {

// Size limits of the files the game reads.
constexpr qint64 kIniLimit = 1 << 20;
constexpr qint64 kListLimit = 64 << 20;
constexpr qint64 kPictureLimit = 64 << 20;

// The file's bytes, or nothing when it does not exist.
std::optional<QByteArray> read_file(const QString& path, qint64 limit);

bool exists(const QString& path);
// Whether `path` is a plain file holding exactly `bytes`; false on any doubt.
bool holds(const QString& path, const QByteArray& bytes);

// Writes `bytes` to a new temporary file next to `path` and, unless `flush` is false, flushes
// it to disk; returns its path. The caller renames it into place with `commit_temp` or removes
// it.
QString write_temp(const QString& path, const QByteArray& bytes, int mode = 0644, bool flush = true);
// Throws unless `path` is missing or a plain file, which a rename can replace.
void check_replaceable(const QString& path);
// Flushes several files to disk at once: the file system then commits them together, which
// takes about as long as flushing one.
void flush_files(const QStringList& paths);
// Renames a flushed temporary file over `path`.
void commit_temp(const QString& temp, const QString& path);
// Flushes a folder's entries (renames, removals) to disk.
void sync_folder(const QString& folder);

// write_temp + commit_temp + sync_folder.
void replace_file(const QString& path, const QByteArray& bytes, int mode = 0644);

// Cuts `path` (made when missing) to `offset` bytes, writes `bytes` after them and flushes it
// to disk; false when the file is shorter than `offset` or a step fails. Done twice, it leaves
// the same file.
bool append_at(const QString& path, qint64 offset, const QByteArray& bytes);

// Removes a file; true when it is gone (also when it never existed).
bool remove_file(const QString& path);

// The suffix of every temporary file these writes leave behind when interrupted.
inline constexpr char kTempSuffix[] = ".tovix-new";

}  // namespace file_io
