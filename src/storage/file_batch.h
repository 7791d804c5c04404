#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A set of writes and removals in one folder that reach the disk all together or not at all.
// Each new file is written whole under a temporary name and flushed; then a journal naming
// them is put in place, the files are renamed into place in the order they were given and the
// removals done, and the journal is removed. A crash before the journal leaves the old files;
// a crash after it is completed by `recover_folder` at the next start.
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
    bool isEmpty() const { return entries_.isEmpty(); }

    // Writes everything; throws TovixError in Korean and leaves the old files when it fails
    // before the journal is in place.
    void commit();

private:
    struct Entry {
        QString name;
        bool removal = false;
        QByteArray bytes;
    };
    QString folder_;
    QList<Entry> entries_;
};

// Completes a batch that a crash interrupted after its journal was in place, and removes the
// temporary files of one interrupted before it.
void recover_folder(const QString& folder);

// The journal's file name inside the folder.
inline constexpr char kJournalName[] = "save.journal";
