// Initialization files ("WyloConnect.ini", the update control file) read and written the way
// the Windows profile functions do it:
//   - "[Section]" lines open a section; "Key=Value" lines inside it hold the values;
//   - section and key names compare without regard to case; blanks around names and values
//     are ignored; a value enclosed in a pair of double or single quotes is read without them;
//   - the first section of a name and the first key of a name in it count;
//   - lines that are neither (comments starting with ";", garbage) are kept and ignored;
//   - a missing file, section or key reads as the default.
// Writing changes as little as possible: the value of an existing key is replaced in its line,
// a new key goes after the last line of its section, a new section goes at the end of the file;
// every other line stays byte for byte as it was, line endings included. The new file is
// written beside the old one, flushed to disk and then put in its place.
#pragma once

#include <QString>

namespace os::ini {

QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue = QString());

// Creates the file when it is missing. Returns false when the file cannot be written (read-only,
// a folder, no rights), and when a name or the value cannot be kept in the format (empty
// name, a line break anywhere, "]" in a section name, "=" in a key name, a first character
// that would make the line a section or a comment).
bool writeString(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace os::ini
