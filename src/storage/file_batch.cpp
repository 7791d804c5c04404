#include "storage/file_batch.h"

#include "base/errors.h"
#include "base/logging.h"
#include "storage/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
QString in(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

std::optional<QByteArray> read_temp(const QString& path)
{
    try {
        return file_io::read_file(path, file_io::kListLimit);
    } catch (const TovixError&) {
        return std::nullopt;
    }
}

void check_name(const QString& name)
{
    // Every file stays inside the folder.
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u".." || name.contains(u'\n') ||
        name.contains(u'\r') || name.contains(u'\t'))
        throw TovixError(QStringLiteral("파일 이름이 올바르지 않습니다: %1").arg(name));
}

// Journal lines: "W\t<temporary name>\t<name>", "A\t<temporary name>\t<name>\t<offset>" or
// "D\t<name>". False when a rename or an append failed.
bool apply_journal(const QString& folder, const QByteArray& journal)
{
    bool renamed = true;
    for (const QByteArray& line : journal.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields[0] == "W") {
            const QString temp = in(folder, QString::fromUtf8(fields[1]));
            // Already renamed when the temporary file is gone.
            if (file_io::exists(temp) &&
                std::rename(QFile::encodeName(temp).constData(),
                            QFile::encodeName(in(folder, QString::fromUtf8(fields[2]))).constData()) != 0)
                renamed = false;
        } else if (fields.size() == 4 && fields[0] == "A") {
            // Already appended when the temporary file is gone.
            const QString temp = in(folder, QString::fromUtf8(fields[1]));
            const std::optional<QByteArray> bytes = file_io::exists(temp) ? read_temp(temp) : std::nullopt;
            bool number = false;
            const qint64 offset = fields[3].toLongLong(&number);
            if (file_io::exists(temp) &&
                (!bytes || !number || !file_io::append_at(in(folder, QString::fromUtf8(fields[2])), offset, *bytes) ||
                 !file_io::remove_file(temp)))
                renamed = false;
        } else if (fields.size() == 2 && fields[0] == "D") {
            // A file that cannot be removed is passed over.
            file_io::remove_file(in(folder, QString::fromUtf8(fields[1])));
        }
    }
    return renamed;
}

void remove_stray_temporaries(const QString& folder)
{
    const QStringList strays = QDir(folder).entryList({QStringLiteral("*") + QLatin1String(file_io::kTempSuffix)},
                                                      QDir::Files | QDir::Hidden);
    for (const QString& name : strays)
        file_io::remove_file(in(folder, name));
}
}  // namespace

FileBatch::FileBatch(QString folder) : folder_(std::move(folder)) {}

FileBatch::~FileBatch() = default;

void FileBatch::write(const QString& name, const QByteArray& bytes)
{
    check_name(name);
    entries_.removeIf([&](const Entry& e) { return e.name == name; });
    entries_.append({name, Kind::Write, bytes});
}

void FileBatch::append(const QString& name, qint64 offset, const QByteArray& bytes)
{
    check_name(name);
    entries_.removeIf([&](const Entry& e) { return e.name == name; });
    entries_.append({name, Kind::Append, bytes, offset});
}

void FileBatch::onCommitted(std::function<void()> done)
{
    committed_.push_back(std::move(done));
}

void FileBatch::remove(const QString& name)
{
    check_name(name);
    entries_.removeIf([&](const Entry& e) { return e.name == name; });
    entries_.append({name, Kind::Remove, {}});
}

void FileBatch::commit()
{
    recover_folder(folder_);
    const QString journalPath = in(folder_, QLatin1String(kJournalName));
    QByteArray journal;
    QStringList temps;
    try {
        for (const Entry& entry : entries_) {
            const QString path = in(folder_, entry.name);
            if (entry.kind == Kind::Remove) {
                if (file_io::exists(path))
                    journal += "D\t" + entry.name.toUtf8() + '\n';
                continue;
            }
            if (entry.kind == Kind::Append) {
                file_io::check_replaceable(path);
                temps.append(file_io::write_temp(path, entry.bytes, 0644, false));
                journal += "A\t" + QFileInfo(temps.last()).fileName().toUtf8() + '\t' + entry.name.toUtf8() + '\t' +
                           QByteArray::number(entry.offset) + '\n';
                continue;
            }
            // A file that already holds these bytes is left as it is; one that a rename cannot
            // replace fails the batch before anything is renamed.
            if (file_io::holds(path, entry.bytes))
                continue;
            file_io::check_replaceable(path);
            temps.append(file_io::write_temp(path, entry.bytes, 0644, false));
            journal += "W\t" + QFileInfo(temps.last()).fileName().toUtf8() + '\t' + entry.name.toUtf8() + '\n';
        }
        if (journal.isEmpty()) {
            for (const auto& done : committed_)
                done();
            return;
        }
        temps.append(file_io::write_temp(journalPath, journal, 0644, false));
        file_io::flush_files(temps);
        // From here on the batch is whole on disk: a crash is completed by the next recovery.
        file_io::commit_temp(temps.takeLast(), journalPath);
        file_io::sync_folder(folder_);
    } catch (...) {
        for (const QString& temp : temps)
            file_io::remove_file(temp);
        throw;
    }
    const bool renamed = apply_journal(folder_, journal);
    // The file system keeps the order of renames and removals in one folder, so the journal
    // cannot outlive the renames before it; its removal needs no flush of its own.
    file_io::remove_file(journalPath);
    if (!renamed)
        throw TovixError(QStringLiteral("저장한 파일을 제자리에 놓을 수 없습니다: %1").arg(folder_));
    for (const auto& done : committed_)
        done();
}

void recover_folder(const QString& folder)
{
    const QString journalPath = in(folder, QLatin1String(kJournalName));
    std::optional<QByteArray> journal;
    try {
        journal = file_io::read_file(journalPath, file_io::kIniLimit);
    } catch (const TovixError&) {
        qCInfo(logs::storage) << "an unreadable save journal is dropped in" << folder;
        journal = QByteArray();  // not a journal this program wrote: nothing to complete
    }
    if (journal) {
        qCInfo(logs::storage) << "an interrupted save is completed in" << folder;
        apply_journal(folder, *journal);
        file_io::sync_folder(folder);
        file_io::remove_file(journalPath);
        file_io::sync_folder(folder);
    }
    remove_stray_temporaries(folder);
}
