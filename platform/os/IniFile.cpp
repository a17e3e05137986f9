/*
 * Reads and edits profile-style text files. split cuts the raw bytes into lines, keeping each
 * line's bytes and ending, and decides once for the whole file between UTF-8 and Latin-1. parse
 * decodes one line at a time to classify it as a section header, a key or other, and records where
 * the value's bytes begin. readString scans from the section header found by findSection up to the
 * next header. writeString checks the names, encodes them in the file's own encoding, and then
 * edits the list of lines: it replaces a value in place, inserts a key, or appends a section. It
 * then joins the lines and replaces the file through QSaveFile after forcing the data to disk.
 */
#include "platform/os/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace os::ini {
namespace {

// One line of the file: its bytes without the line ending, and the ending ("\r\n", "\n" or none).
struct Line {
    // Kept undecoded so that lines writeString does not touch are written back byte for byte.
    QByteArray text;
    QByteArray eol;
};

struct IniText {
    QList<Line> lines;
    bool utf8 = true;     // decoded as UTF-8; otherwise as Latin-1 (an ANSI file)
    QByteArray firstEol;  // the file's line ending, for lines we add
};

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;     // section or key name, trimmed
    QString value;    // key value, trimmed and unquoted
    // Points just past '=' and the blanks after it, in the raw bytes of the line.
    qsizetype valueStart = 0; // byte offset in the line where the value begins
};

const QByteArray kBom("\xEF\xBB\xBF");

QByteArray defaultEol() {
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

// One invalid UTF-8 sequence anywhere makes every line read as Latin-1. "a\r\nb" gives two lines:
// "a" with "\r\n", and "b" with no ending. Empty data gives no lines.
IniText split(const QByteArray& data) {
    IniText t;
    QStringDecoder dec(QStringDecoder::Utf8);
    [[maybe_unused]] const QString probe = dec.decode(data); // decoding sets hasError()
    t.utf8 = !dec.hasError();
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype nl = data.indexOf('\n', pos);
        Line l;
        if (nl < 0) {
            l.text = data.mid(pos);
            pos = data.size();
        } else {
            qsizetype end = nl;
            // Only a CR directly before LF belongs to the ending; a lone CR stays in the text.
            if (end > pos && data.at(end - 1) == '\r')
                --end;
            l.text = data.mid(pos, end - pos);
            l.eol = data.mid(end, nl + 1 - end);
            pos = nl + 1;
            if (t.firstEol.isEmpty())
                t.firstEol = l.eol;
        }
        t.lines.append(l);
    }
    if (t.firstEol.isEmpty())
        t.firstEol = defaultEol();
    return t;
}

// The mark is dropped from the decoded text of the first line only; the line's bytes keep it, so a
// rewrite preserves it.
QString decode(const IniText& t, QByteArray bytes, bool first) {
    if (first && bytes.startsWith(kBom))
        bytes = bytes.mid(kBom.size());
    return t.utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// Stripped only when the same quote character opens and closes: 'a' gives a, while 'a" stays as it
// is.
QString unquote(const QString& v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// A line starting with '[' is never a key, even without ']', and a line starting with ';' is a
// comment even when it holds '='.
Parsed parse(const IniText& t, int index) {
    const QByteArray& raw = t.lines.at(index).text;
    const QString text = decode(t, raw, index == 0);
    const QString trimmed = text.trimmed();
    Parsed p;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            p.kind = Kind::Section;
            p.name = trimmed.mid(1, close - 1).trimmed();
        }
        return p;
    }
    if (trimmed.startsWith(u';'))
        return p;
    // The '=' is ASCII, so its byte offset is found in the raw bytes too.
    const qsizetype eqChar = text.indexOf(u'=');
    if (eqChar < 0)
        return p;
    const QString key = text.left(eqChar).trimmed();
    if (key.isEmpty())
        return p;
    p.kind = Kind::Key;
    p.name = key;
    p.value = unquote(text.mid(eqChar + 1).trimmed());
    // Found in the raw bytes, a first-line BOM included, so the offset fits the bytes. "Name =
    // abc" puts the value at 8. With K='x' the quote is the start, so a write replaces the quotes
    // too.
    qsizetype start = raw.indexOf('=') + 1;
    while (start < raw.size() && (raw.at(start) == ' ' || raw.at(start) == '\t'))
        ++start;
    p.valueStart = start;
    return p;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the header line of the first section of that name, or -1.
int findSection(const IniText& t, const QString& section) {
    for (int i = 0; i < t.lines.size(); ++i) {
        const Parsed p = parse(t, i);
        if (p.kind == Kind::Section && sameName(p.name, section))
            return i;
    }
    return -1;
}

// Returns false when the file cannot be opened.
bool readFile(const QString& path, QByteArray* data) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    return true;
}

// flush hands QSaveFile's buffer to the system, and fsync or _commit forces it to disk before
// commit puts the file in place.
bool flushToDisk(QSaveFile& f) {
    if (!f.flush())
        return false;
#ifdef Q_OS_WIN
    return ::_commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// Rejects anything that would read back differently: an empty name, a line break, ']' in a section
// name, '=' in a key name, or a key that would parse as a header or comment.
bool validNames(const QString& section, const QString& key, const QString& value) {
    if (section.isEmpty() || key.isEmpty())
        return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    if (section.contains(u']') || key.contains(u'='))
        return false;
    return !key.startsWith(u'[') && !key.startsWith(u';');
}

} // namespace

QString readString(const QString& path, const QString& section, const QString& key, const QString& defaultValue) {
    QByteArray data;
    // A missing or unreadable file gives the default; wanted names are trimmed, as the parsed
    // names are.
    if (!QFileInfo(path).isFile() || !readFile(path, &data))
        return defaultValue;
    const IniText t = split(data);
    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    const int header = findSection(t, wantedSection);
    if (header < 0)
        return defaultValue;
    // The scan stops at the next header, so a later section of the same name is never searched.
    for (int i = header + 1; i < t.lines.size(); ++i) {
        const Parsed p = parse(t, i);
        if (p.kind == Kind::Section)
            break;
        if (p.kind == Kind::Key && sameName(p.name, wantedKey))
            return p.value;
    }
    return defaultValue;
}

bool writeString(const QString& path, const QString& section, const QString& key, const QString& value) {
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    if (!validNames(sec, k, value))
        return false;

    const QFileInfo info(path);
    QByteArray data;
    if (info.exists()) {
        // A file marked read-only (no write permission for anyone) is left alone, also for an
        // administrator, as the Windows read-only attribute is.
        const auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        // A folder, a file the process cannot write, or one without any write bit refuses the
        // write before anything changes.
        if (!info.isFile() || !info.isWritable() || !(info.permissions() & anyWrite) || !readFile(path, &data))
            return false;
    }
    // A new file has no lines and, with no data to judge, counts as UTF-8 with the platform's line
    // ending.
    IniText t = split(data);

    // In a Latin-1 file, any character above 0xFF refuses the write instead of mixing encodings in
    // one file.
    auto encode = [&t](const QString& s, QByteArray* out) {
        if (t.utf8) {
            *out = s.toUtf8();
            return true;
        }
        for (const QChar c : s)
            if (c.unicode() > 0xFF)
                return false; // not representable in the file's 8-bit text
        *out = s.toLatin1();
        return true;
    };
    QByteArray secBytes, keyBytes, valueBytes;
    if (!encode(sec, &secBytes) || !encode(k, &keyBytes) || !encode(value, &valueBytes))
        return false;

    // A line added after the last one needs the last one to end first.
    auto endLastLine = [&t]() {
        if (!t.lines.isEmpty() && t.lines.last().eol.isEmpty())
            t.lines.last().eol = t.firstEol;
    };

    const int header = findSection(t, sec);
    if (header < 0) {
        endLastLine();
        t.lines.append({'[' + secBytes + ']', t.firstEol});
        t.lines.append({keyBytes + '=' + valueBytes, t.firstEol});
    } else {
        // Tracks the last non-blank line of the section, comments included, so a new key goes
        // before the blank lines that separate sections: "[A]\nx=1\n\n[B]" gets y after "x=1".
        int lastFilled = header;
        int found = -1;
        Parsed foundParsed;
        int i = header + 1;
        for (; i < t.lines.size(); ++i) {
            const Parsed p = parse(t, i);
            if (p.kind == Kind::Section)
                break;
            if (p.kind == Kind::Key && sameName(p.name, k)) {
                found = i;
                foundParsed = p;
                break;
            }
            if (!t.lines.at(i).text.trimmed().isEmpty())
                lastFilled = i;
        }
        if (found >= 0) {
            Line& l = t.lines[found];
            // Bytes before the value (key, '=', blanks) and the line ending stay; everything after
            // the value's start, a trailing comment included, is replaced.
            l.text = l.text.left(foundParsed.valueStart) + valueBytes;
        } else {
            // Inserting after the file's last line needs that line to end first.
            if (lastFilled == t.lines.size() - 1)
                endLastLine();
            t.lines.insert(lastFilled + 1, {keyBytes + '=' + valueBytes, t.firstEol});
        }
    }

    QByteArray out;
    for (const Line& l : t.lines)
        out += l.text + l.eol;

    // QSaveFile writes a file beside the target; cancelWriting drops it on failure and commit
    // replaces the old file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(out) != out.size() || !flushToDisk(f)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace os::ini
