/*
 * Seals a password with libsodium's secretbox and opens it again. Both directions take the key
 * from user_key, which starts the library, reads the key file and creates it when it is absent.
 * The key is read from the file at each use and not cached. Opening falls back to the stored text
 * when it cannot be decoded or authenticated, while a key file that is damaged or cannot be made
 * throws.
 */
#include "storage/protected_password.h"

#include "base/errors.h"
#include "platform/config_folder.h"
#include "storage/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>
#include <unistd.h>

#include <array>

namespace {
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

void init_sodium()
{
    // Repeated calls are fine: the library returns 1 when it is already started, and a negative
    // result alone is a failure.
    if (sodium_init() < 0)
        throw TovixError(QStringLiteral("암호화 모듈을 시작할 수 없습니다."));
}

Key key_from(const QByteArray& bytes)
{
    // A file of the wrong length is refused and not replaced, because a fresh key could not open
    // what the old one sealed.
    if (bytes.size() != static_cast<qsizetype>(crypto_secretbox_KEYBYTES))
        throw TovixError(QStringLiteral("암호 키 파일이 손상되었습니다: %1").arg(password_key_path()));
    Key key;
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// The user's key; made on first use. A new key is written whole to a temporary file and
// linked into place, so two programs starting at once agree on one key.
Key user_key()
{
    init_sodium();
    const QString path = password_key_path();
    if (auto bytes = file_io::read_file(path, 4096))
        return key_from(*bytes);
    QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(fresh.data(), static_cast<size_t>(fresh.size()));
    const QString temp = file_io::write_temp(path, fresh, 0600);
    // Unlike a rename, link fails when the name exists, so a key already in place is not
    // overwritten. The linked name shares the temporary file's inode and with it the 0600 mode.
    const int linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());
    file_io::remove_file(temp);
    if (linked == 0)
        file_io::sync_folder(QFileInfo(path).absolutePath());
    // Read back even after making a key: when another program linked first, its key counts and
    // `fresh` is discarded.
    const auto bytes = file_io::read_file(path, 4096);
    if (!bytes)
        throw TovixError(QStringLiteral("암호 키 파일을 만들 수 없습니다: %1").arg(path));
    return key_from(*bytes);
}
}  // namespace

QString password_key_path()
{
    return QDir(user_config_folder()).filePath(QStringLiteral("password.key"));
}

QString protectPassword(const QString& plain)
{
    // Returns before user_key, so an empty password does not create a key file.
    if (plain.isEmpty())
        return {};
    const Key key = user_key();
    const QByteArray message = plain.toUtf8();
    // Room for a 24-byte nonce, a 16-byte MAC and the message: 8 bytes of password make 48 bytes,
    // or 64 Base64 characters.
    QByteArray sealed(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A new nonce for each sealing; repeating one under the same key would break the cipher's
    // secrecy. The same password therefore gives a different text each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key.data());
    return QString::fromLatin1(sealed.toBase64());
}

QString unprotectPassword(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    constexpr qsizetype kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Not Base64 of a sealed text, or not sealed with our key: an older plain password.
    if (!decoded || decoded.decoded.size() < kOverhead)
        return stored;
    const Key key = user_key();
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - kOverhead, '\0');
    // The length passed in still counts the MAC, so just the nonce is subtracted, while `plain` is
    // shorter by both.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(decoded.decoded.size() - crypto_secretbox_NONCEBYTES), nonce,
            key.data()) != 0)
        return stored;
    return QString::fromUtf8(plain);
}
