/*
 * Holds the coups in memory and works out the next file write, but leaves the disk to its caller.
 * The calls go in a cycle: load once, append, pendingWrite, and written after the bytes are on
 * disk. pendingWrite changes nothing, so a failed write can simply be asked for again. rewrite_
 * decides between the whole file and an append at fileBytes_.
 */
#include "training/coup_log.h"

#include "base/errors.h"

#include <algorithm>

void CoupLog::append(const CoupRecord& record)
{
    records_.push_back(record);
    ++unwritten_;
    // With the default limits the 100,001st coup starts a compaction that keeps the newest 99,000.
    if (static_cast<qsizetype>(records_.size()) <= most_)
        return;
    // Rare: the oldest coups go and the file is written whole once.
    records_.erase(records_.begin(), records_.end() - (most_ - drop_));
    rewrite_ = true;
}

CoupLog::Reading CoupLog::load(const std::optional<QByteArray>& bytes)
{
    records_.clear();
    unwritten_ = 0;
    fileBytes_ = 0;
    // Set before the checks, so a throw or an early return below leaves an empty log whose next
    // write is a whole file.
    rewrite_ = true;
    if (!bytes)
        return {};
    const QByteArray& text = *bytes;
    const auto damaged = [](const QString& what) {
        return TovixError(QStringLiteral("훈련 기록 파일이 손상되어 기록을 새로 시작합니다: %1").arg(what));
    };

    Reading reading;
    // "ab\ncd" gives 3 and counts as cut short; without a line feed the search gives -1 and the
    // length is 0.
    reading.wholeLines = text.lastIndexOf('\n') + 1;
    reading.cutShort = reading.wholeLines < text.size();
    if (reading.wholeLines == 0)
        return reading;  // not even the header reached the disk: written anew
    // A log of the first version, without the readable hands, is read and then written whole
    // once in today's form.
    const bool firstVersion = text.startsWith(coup_csv::first_header());
    const QByteArray& header = firstVersion ? coup_csv::first_header() : coup_csv::header();
    if (!text.startsWith(header))
        throw damaged(QStringLiteral("머리글"));

    std::vector<CoupRecord> read;
    qsizetype start = header.size();
    while (start < reading.wholeLines) {
        const qsizetype end = text.indexOf('\n', start);
        const auto record = coup_csv::parse_row(QByteArrayView(text).sliced(start, end - start));
        if (!record)
            throw damaged(QStringLiteral("%1번째 줄").arg(read.size() + 2));
        read.push_back(*record);
        start = end + 1;
    }
    // When coups are dropped here rewrite_ stays true, because the file still holds rows that
    // memory no longer has.
    if (static_cast<qsizetype>(read.size()) > most_)
        read.erase(read.begin(), read.end() - most_);
    else
        rewrite_ = firstVersion;
    records_ = std::move(read);
    // The length without a cut last line, so the next append starts where that broken line began.
    fileBytes_ = reading.wholeLines;
    return reading;
}

std::optional<CoupLog::FileWrite> CoupLog::pendingWrite() const
{
    FileWrite write;
    write.whole = rewrite_;
    if (rewrite_) {
        write.coups = static_cast<qsizetype>(records_.size());
        write.bytes = coup_csv::header();
        write.bytes.reserve(write.bytes.size() + write.coups * 400);
    } else {
        if (unwritten_ == 0)
            return std::nullopt;
        write.offset = fileBytes_;
        write.coups = unwritten_;
    }
    for (auto r = records_.end() - write.coups; r != records_.end(); ++r)
        write.bytes += coup_csv::row(*r);
    return write;
}

void CoupLog::written(const FileWrite& write)
{
    // A whole write also carries coups that were in the file before: 1 unwritten less 99,000
    // carried stops at 0.
    unwritten_ = std::max<qsizetype>(0, unwritten_ - write.coups);
    // A whole write has offset 0, so this is the file's new length in both cases.
    fileBytes_ = write.offset + write.bytes.size();
    if (write.whole)
        rewrite_ = false;
}
