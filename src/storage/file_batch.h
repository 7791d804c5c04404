#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

// A set of writes, appends and removals in one folder that reach the disk all together or not at all.
// Each new file is written whole under a temporary name and flushed; then a journal naming
// them is put in place, the files are renamed into place in the order they were given and the
// removals done, and the journal is removed. A crash before the journal leaves the old files;
// a crash after it is completed by `recover_folder` at the next start. An append keeps its
// bytes in a temporary file too; in place, the file is cut to the length it had when the
// append was planned and the bytes are written after it, so a repeat changes nothing.
class FileBatch {
public:
    explicit FileBatch(QString folder);
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // `name` is a file name inside the folder. A later entry for the same name replaces an
    // earlier one.
    void write(const QString& name, const QByteArray& bytes);
    void remove(const QString& name);
    // Appends `bytes` to the file `name`, which holds `offset` bytes that stay.
    void append(const QString& name, qint64 offset, const QByteArray& bytes);
    // Runs once the batch is on disk, after a successful commit.
    void onCommitted(std::function<void()> done);
    bool isEmpty() const { return entries_.isEmpty(); }

    // Writes everything; throws TovixError in Korean and leaves the old files when it fails
    // before the journal is in place.
    void commit();

private:
    enum class Kind { Write, Append, Remove };
    struct Entry {
        QString name;
        Kind kind = Kind::Write;
        QByteArray bytes;
        qint64 offset = 0;
    };
    QString folder_;
    QList<Entry> entries_;
    std::vector<std::function<void()>> committed_;
};

// Completes a batch that a crash interrupted after its journal was in place, and removes the
// temporary files of one interrupted before it.
void recover_folder(const QString& folder);

// The journal's file name inside the folder.
inline constexpr char kJournalName[] = "save.journal";
