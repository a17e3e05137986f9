/*
 * Wraps libzip for AES-256 password archives. writeArchive adds files as flat entries and leaves
 * all reading, compressing and writing to zip_close. Reader opens an archive read-only and lists
 * each item's name, declared size and Unix type bits; extract then streams one item to a new file.
 * Every libzip failure passes through errorFor, which maps the libzip code to a ZipError kind and
 * a message that begins with a sentence naming the file. unsafeItem is a separate check on an
 * Item's name and type.
 */
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <sys/stat.h>

namespace ziparchive {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString libzipText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Sorts libzip error codes into the kinds callers tell apart; any code not listed here, such as a
// missing file, counts as General.
ZipError::Kind kindOf(int code) {
    switch (code) {
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return ZipError::Kind::WrongPassword;
    case ZIP_ER_NOZIP:
        return ZipError::Kind::NotAZip;
    case ZIP_ER_CRC:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
        return ZipError::Kind::Damaged;
    default:
        return ZipError::Kind::General;
    }
}

// Joins what and a reason; only Damaged and General add libzip's own text, so a CRC error gives
// "...: it is damaged or incomplete (<libzip text>)."
ZipError errorFor(int code, const QString& what) {
    const ZipError::Kind kind = kindOf(code);
    switch (kind) {
    case ZipError::Kind::WrongPassword:
        return ZipError(what + QStringLiteral(": the password does not fit."), kind);
    case ZipError::Kind::NotAZip:
        return ZipError(what + QStringLiteral(": it is not a zip file."), kind);
    case ZipError::Kind::Damaged:
        return ZipError(what + QStringLiteral(": it is damaged or incomplete (") + libzipText(code) +
                            QStringLiteral(")."),
                        kind);
    default:
        return ZipError(what + QStringLiteral(": ") + libzipText(code) + QStringLiteral("."), kind);
    }
}

} // namespace

ZipError::ZipError(const QString& message, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}

void writeArchive(const QString& archivePath, const QStringList& files, const QString& password, int level,
                  const std::function<void(double)>& progress) {
    const QString what = QStringLiteral("The ZIP file \"%1\" cannot be written").arg(native(archivePath));
    // Checked first, so a libzip without AES support fails before the target is touched.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        throw ZipError(what + QStringLiteral(": this build of libzip cannot encrypt with AES-256."));
    int code = 0;
    // An archive that is there is only replaced when the new one is complete: libzip writes a
    // temporary file beside it and renames it over the old one as its last step.
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) throw errorFor(code, what);
    const QByteArray secret = password.toUtf8();
    // Throwing through this drops the half-built archive with zip_discard, so nothing is written
    // and an existing target stays as it was.
    auto failed = [&](const QString& detail) {
        const QString text = what + QStringLiteral(": ") + detail;
        zip_discard(za);
        return ZipError(text);
    };
    for (const QString& file : files) {
        const QByteArray local = QFile::encodeName(file);
        // Only the bare file name is stored; with ZIP_FL_OVERWRITE, a later file of the same name
        // replaces the earlier entry instead of failing.
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        zip_source_t* src = zip_source_file(za, local.constData(), 0, -1);
        if (!src) throw failed(QString::fromUtf8(zip_strerror(za)));
        const zip_int64_t idx = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // The archive takes over the source only when the add succeeds, so it must be freed
            // here when the add failed.
            zip_source_free(src);
            throw failed(QString::fromUtf8(zip_strerror(za)));
        }
        // The level is clamped, so 0 becomes 1 and 12 becomes 9; both settings take effect only
        // when zip_close writes.
        if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(qBound(1, level, 9))) < 0 ||
            zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, secret.constData()) < 0)
            throw failed(QString::fromUtf8(zip_strerror(za)));
    }
    if (progress) {
        // libzip keeps only a pointer, so the callback is copied to the heap, and the second
        // lambda deletes it when libzip frees the callback state. The precision 0.01 asks for a
        // call at about every hundredth of the work.
        auto* callback = new std::function<void(double)>(progress);
        zip_register_progress_callback_with_state(
            za, 0.01, [](zip_t*, double done, void* user) { (*static_cast<std::function<void(double)>*>(user))(done); },
            [](void* user) { delete static_cast<std::function<void(double)>*>(user); }, callback);
    }
    // Reading, compressing and encrypting all happen inside zip_close, so a file that vanished
    // after it was added fails here.
    if (zip_close(za) < 0) throw failed(QString::fromUtf8(zip_strerror(za)));
}

// The checks run in order and the first match gives the reason: "a/../b" yields "its name holds a
// folder", "sub/" yields "it is a folder", and "C:x" yields "its name holds a drive".
QString unsafeItem(const Item& item) {
    if (item.link) return QStringLiteral("it is a link");
    if (item.folder || item.name.endsWith(QLatin1Char('/'))) return QStringLiteral("it is a folder");
    if (item.name.isEmpty()) return QStringLiteral("it has no name");
    if (item.name.contains(QLatin1Char('/')) || item.name.contains(QLatin1Char('\\')))
        return QStringLiteral("its name holds a folder");
    if (item.name == QLatin1String(".") || item.name == QLatin1String(".."))
        return QStringLiteral("its name is a dot segment");
    if (item.name.contains(QLatin1Char(':'))) return QStringLiteral("its name holds a drive");
    for (const QChar c : item.name)
        if (c.unicode() < 0x20) return QStringLiteral("its name holds a control character");
    return QString();
}

Reader::Reader(const QString& archivePath) : m_path(archivePath) {
    const QString what = QStringLiteral("The ZIP file \"%1\" cannot be read").arg(native(archivePath));
    // Checked before libzip, so a missing path gets its own text rather than libzip's.
    if (!QFileInfo(archivePath).isFile())
        throw ZipError(what + QStringLiteral(": it does not exist."));
    int code = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks on open; a ZIP_ER_EXISTS result from
    // them is read as a duplicate item name.
    m_zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip && code == ZIP_ER_EXISTS)
        throw ZipError(what + QStringLiteral(": an item name appears twice."), ZipError::Kind::Damaged);
    if (!m_zip) throw errorFor(code, what);
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) < 0) {
            const int err = zip_error_code_zip(zip_get_error(m_zip));
            // A constructor that throws never reaches the destructor, so the open archive is
            // discarded here.
            zip_discard(m_zip);
            throw errorFor(err, what);
        }
        Item item;
        item.name = (st.valid & ZIP_STAT_NAME) && st.name ? QString::fromUtf8(st.name) : QString();
        // -1 marks an unknown size, which extract always refuses as TooLarge.
        item.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
        item.noCrc = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE &&
                     st.encryption_method != ZIP_EM_TRAD_PKWARE && (st.valid & ZIP_STAT_CRC) && st.crc == 0;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Unix-made entries keep st_mode in the upper 16 bits of the external attributes;
            // items from other systems keep link and folder false.
            const mode_t mode = mode_t(attributes >> 16);
            item.link = S_ISLNK(mode);
            item.folder = S_ISDIR(mode);
        }
        m_items.append(item);
    }
}

Reader::~Reader() {
    if (m_zip) zip_discard(m_zip);
}

void Reader::extract(int index, const QString& destPath, const QString& password, qint64 maxBytes) const {
    const Item& item = m_items.at(index);
    const QString what = QStringLiteral("The item \"%1\" of the ZIP file \"%2\" cannot be extracted")
                             .arg(item.name, native(m_path));
    // Refused before anything is opened or created, for example a declared 5 MB item against a 1
    // MB limit.
    if (item.size < 0 || item.size > maxBytes)
        throw ZipError(what + QStringLiteral(": it is larger than a backup item can be."), ZipError::Kind::TooLarge);
    const QByteArray secret = password.toUtf8();
    zip_file_t* zf = zip_fopen_index_encrypted(m_zip, zip_uint64_t(index), 0, secret.constData());
    if (!zf) throw errorFor(zip_error_code_zip(zip_get_error(m_zip)), what);
    QFile out(destPath);
    // NewOnly makes the open fail when destPath already exists, so an existing file is never
    // overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        zip_fclose(zf);
        throw ZipError(what + QStringLiteral(": ") + out.errorString() + QStringLiteral("."));
    }
    // Every failure after the file exists goes through here: the item is closed, the partial file
    // is deleted and the error is thrown.
    auto fail = [&](const ZipError& e) {
        zip_fclose(zf);
        out.close();
        out.remove();
        throw e;
    };
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(zf));
            // libzip before 1.8 compares the CRC of an AE-2 item with the zero it stores in place
            // of one, after handing out all of the data: that is no fault of the item.
            if (code == ZIP_ER_CRC && item.noCrc && total == item.size) break;
            fail(errorFor(code, what));
        }
        if (n == 0) break;
        total += n;
        // Checked before the chunk is written: if 100 bytes are declared and a chunk brings the
        // total to 150, the call throws and none of that chunk is written.
        if (total > item.size)
            fail(ZipError(what + QStringLiteral(": it holds more than it declares."), ZipError::Kind::Damaged));
        if (out.write(buffer.constData(), n) != n)
            fail(ZipError(what + QStringLiteral(": ") + out.errorString() + QStringLiteral(".")));
    }
    // Fewer bytes than declared, for example 80 of 100, means a truncated item.
    if (total != item.size)
        fail(ZipError(what + QStringLiteral(": it is incomplete."), ZipError::Kind::Damaged));
    zip_fclose(zf);
    // A failed flush also removes the file, since not all of its bytes may have been written.
    if (!out.flush()) {
        out.remove();
        throw ZipError(what + QStringLiteral(": ") + out.errorString() + QStringLiteral("."));
    }
    out.close();
}

} // namespace ziparchive
