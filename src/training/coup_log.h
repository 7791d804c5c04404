#pragma once

#include "training/coup_record.h"

#include <QByteArray>

#include <optional>
#include <vector>

// The coups of the log in memory and what the next save must write of them. The file grows by
// one appended line per coup; it is written whole only when it is new or damaged, and in a
// compaction, which drops the oldest coups once the log is full.
class CoupLog {
public:
    // The most coups kept, and how many of the oldest a compaction drops.
    static constexpr qsizetype kMostCoups = 100'000;
    static constexpr qsizetype kCompactionDrop = 1'000;

    explicit CoupLog(qsizetype mostCoups = kMostCoups, qsizetype compactionDrop = kCompactionDrop)
        : most_(mostCoups), drop_(compactionDrop)
    {
    }

    const std::vector<CoupRecord>& records() const { return records_; }
    void append(const CoupRecord& record);

    // How the file reads. `wholeLines` is the length of its complete lines: a last line without
    // its line feed is an append cut short, left out of the log.
    struct Reading {
        qint64 wholeLines = 0;
        bool cutShort = false;
    };
    // Takes the file's coups (nothing: no file). Throws TovixError in Korean when it is damaged;
    // the log is then empty and the next save writes the file anew.
    Reading load(const std::optional<QByteArray>& bytes);

    // The file's next write: its whole text, or the lines to append after `offset` bytes.
    struct FileWrite {
        bool whole = false;
        qint64 offset = 0;
        QByteArray bytes;
        qsizetype coups = 0;  // the coups it carries
    };
    // Nothing when the file already holds every coup.
    std::optional<FileWrite> pendingWrite() const;
    // The write reached the disk.
    void written(const FileWrite& write);

private:
    qsizetype most_;
    qsizetype drop_;
    std::vector<CoupRecord> records_;
    qsizetype unwritten_ = 0;  // the newest coups not in the file yet
    qint64 fileBytes_ = 0;
    bool rewrite_ = true;
};
