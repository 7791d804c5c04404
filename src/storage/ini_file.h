#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One section of an ini file. Each call opens, works, closes; writes keep the section's other
// keys and replace the file atomically (temp + rename); a failed write throws
// std::runtime_error with a Korean message, and so does a file that cannot be read (not a
// plain file, or larger than an ini file can be). A missing file or key reads as the fallback.
class IniFile {
public:
    IniFile(QString path, QString section);
    // `mode`: the access bits of a file the first write creates.
    IniFile(QString path, QString section, int mode);
    QString readString(const QString& key, const QString& fallback) const;
    // Decimal whole numbers; anything else reads as the fallback.
    qint32 readInteger(const QString& key, qint32 fallback) const;
    // Any whole number other than 0 is true.
    bool readBool(const QString& key, bool fallback) const;
    void writeString(const QString& key, const QString& value) const;
    void writeInteger(const QString& key, qint32 value) const;
    void writeBool(const QString& key, bool value) const;
    // Several keys in one atomic rewrite.
    void writeAll(const QList<QPair<QString, QString>>& keyValues) const;
    // Removes a key; nothing happens when it is missing.
    void deleteKey(const QString& key) const;

    const QString& path() const { return path_; }

private:
    QByteArray text() const;

    QString path_;
    QString section_;
    int mode_ = 0644;
};
