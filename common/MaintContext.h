// The record the main program keeps for its whole run and hands to the maintenance library.
// Plain data only: it crosses the module boundary as a copy.
#pragma once

#include <QList>
#include <QString>

#include <cstring>
#include <type_traits>

// A text of at most N characters: a length byte and then the characters (ANSI code page).
template <int N> struct ShortText {
    static_assert(N > 0 && N < 256);
    unsigned char length = 0;
    char chars[N] = {};

    // The first N characters (code points, never half of one); "?" for one the code page lacks.
    void set(const QString& text) {
        QByteArray bytes;
        for (const char32_t c : text.toUcs4()) {
            if (bytes.size() == N) break;
            bytes += c < 0x100 ? static_cast<char>(c) : '?';
        }
        length = static_cast<unsigned char>(bytes.size());
        std::memset(chars, 0, sizeof chars);
        std::memcpy(chars, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    QString get() const { return QString::fromLatin1(chars, length > N ? N : length); }
    static constexpr int capacity() { return N; }
};

struct TMaintContext {
    qint32 Connected = 0;         // 1 when the connection to the data folder succeeded
    ShortText<200> DataDir;       // the data folder as read from the connection file
    ShortText<200> ProgramDir;    // folder of the main program, without trailing separator
    ShortText<10> DbVersionText;  // "2.30"
    ShortText<30> BillNo;         // bill shown in the main window, for the labels window
};

static_assert(std::is_trivially_copyable_v<TMaintContext>);
static_assert(std::is_standard_layout_v<TMaintContext>);
