// A ui::Dialogs double for tests: records every call and answers from a script.
//
//   ScriptedDialogs dialogs;                 // installs itself; uninstalls when destroyed
//   dialogs.answers = {ui::Dialogs::Answer::Yes, ui::Dialogs::Answer::No}; // for confirm(), in order
//   dialogs.files = {"/tmp/x/backup.zip"};   // for the three file dialogs, in order; "" = cancelled
//   ... run the code ...
//   EXPECT_EQ(dialogs.errors(), QStringList{"Connection to Waybrook failed."});
//   EXPECT_EQ(dialogs.calls.size(), 1);
//
// Every call is one Call in `calls`, in order: its kind, its text (message, or the caption of a
// file dialog), for file dialogs also the folder and filter, for help the topic number.
// A confirm() or file dialog with nothing left in its queue fails the test (ADD_FAILURE) and
// answers Cancel / "", unless failOnUnscripted is set to false.
// A message box or help window the test never looked at (through `calls` or the text lists)
// fails the test when the double goes away: an unexpected box is a fault, not a log line.
// Without a double, the test runner's own service fails the test on any box at all.
#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class ScriptedDialogs : public ui::Dialogs {
public:
    enum class Kind { Error, Information, Warning, Confirm, OpenFile, SaveFile, Directory, Help };

    struct Call {
        Kind kind;
        QString text;   // message text, or file dialog caption
        QString dir;    // file dialogs: the starting folder
        QString filter; // open/save file dialogs: the filter
        int topic = 0;  // help: the topic number
    };

    // The calls in order. Reading it (or the text lists) counts as looking at every call so far.
    class CallLog {
    public:
        bool isEmpty() const { return look().isEmpty(); }
        qsizetype size() const { return look().size(); }
        const Call& first() const { return look().first(); }
        const Call& last() const { return look().last(); }
        const Call& at(qsizetype i) const { return look().at(i); }
        const Call& operator[](qsizetype i) const { return look().at(i); }
        QList<Call>::const_iterator begin() const { return look().begin(); }
        QList<Call>::const_iterator end() const { return m_calls.end(); }
        void clear() {
            m_calls.clear();
            m_seen = 0;
        }
        void append(const Call& call) { m_calls.append(call); }
        // The calls made since the test last looked.
        QList<Call> unseen() const { return m_calls.mid(m_seen); }

    private:
        const QList<Call>& look() const {
            m_seen = m_calls.size();
            return m_calls;
        }
        QList<Call> m_calls;
        mutable qsizetype m_seen = 0;
    };

    CallLog calls;
    QList<Answer> answers; // confirm() answers, taken from the front
    QStringList files;     // file dialog answers, taken from the front
    bool failOnUnscripted = true;

    ScriptedDialogs() : m_previous(&ui::Dialogs::instance()) { ui::Dialogs::install(this); }
    ~ScriptedDialogs() override {
        if (&ui::Dialogs::instance() == this)
            ui::Dialogs::install(m_previous);
        if (!failOnUnscripted)
            return;
        for (const Call& c : calls.unseen())
            if (c.kind == Kind::Error || c.kind == Kind::Information || c.kind == Kind::Warning ||
                c.kind == Kind::Help)
                ADD_FAILURE() << "unexpected " << kindName(c.kind) << ": " << c.text.toStdString();
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Texts of the calls of one kind, in order.
    QStringList texts(Kind kind) const {
        QStringList out;
        for (const Call& c : calls) // looks at every call
            if (c.kind == kind)
                out << c.text;
        return out;
    }
    QStringList errors() const { return texts(Kind::Error); }
    QStringList informations() const { return texts(Kind::Information); }
    QStringList warnings() const { return texts(Kind::Warning); }
    QStringList confirmations() const { return texts(Kind::Confirm); }
    QList<int> helpTopics() const {
        QList<int> out;
        for (const Call& c : calls)
            if (c.kind == Kind::Help)
                out << c.topic;
        return out;
    }
    // Forgets the recorded calls (the queues stay).
    void clear() { calls.clear(); }

    void error(const QString& text) override { calls.append({Kind::Error, text, {}, {}, 0}); }
    void information(const QString& text) override { calls.append({Kind::Information, text, {}, {}, 0}); }
    void warning(const QString& text) override { calls.append({Kind::Warning, text, {}, {}, 0}); }
    Answer confirm(const QString& text) override {
        calls.append({Kind::Confirm, text, {}, {}, 0});
        if (answers.isEmpty()) {
            if (failOnUnscripted)
                ADD_FAILURE() << "unscripted confirmation: " << text.toStdString();
            return Answer::Cancel;
        }
        return answers.takeFirst();
    }
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override {
        calls.append({Kind::OpenFile, caption, dir, filter, 0});
        return nextFile(caption);
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override {
        calls.append({Kind::SaveFile, caption, dir, filter, 0});
        return nextFile(caption);
    }
    QString existingDirectory(const QString& caption, const QString& dir) override {
        calls.append({Kind::Directory, caption, dir, {}, 0});
        return nextFile(caption);
    }
    void showHelp(int topic) override { calls.append({Kind::Help, {}, {}, {}, topic}); }

    static const char* kindName(Kind kind) {
        switch (kind) {
        case Kind::Error: return "error box";
        case Kind::Information: return "information box";
        case Kind::Warning: return "warning box";
        case Kind::Confirm: return "confirmation";
        case Kind::Help: return "help window";
        default: return "file dialog";
        }
    }

private:
    ui::Dialogs* m_previous;
    QString nextFile(const QString& caption) {
        if (files.isEmpty()) {
            if (failOnUnscripted)
                ADD_FAILURE() << "unscripted file dialog: " << caption.toStdString();
            return QString();
        }
        return files.takeFirst();
    }
};

// The service of a test run where no test installed a double: every box fails the test that
// caused it, naming its text, and every question is refused.
class UnexpectedDialogs : public ui::Dialogs {
public:
    void error(const QString& text) override { fail("error box", text); }
    void information(const QString& text) override { fail("information box", text); }
    void warning(const QString& text) override { fail("warning box", text); }
    Answer confirm(const QString& text) override {
        fail("confirmation", text);
        return Answer::Cancel;
    }
    QString openFileName(const QString& caption, const QString&, const QString&) override {
        fail("file dialog", caption);
        return {};
    }
    QString saveFileName(const QString& caption, const QString&, const QString&) override {
        fail("file dialog", caption);
        return {};
    }
    QString existingDirectory(const QString& caption, const QString&) override {
        fail("folder dialog", caption);
        return {};
    }
    void showHelp(int topic) override { fail("help window", QString::number(topic)); }

private:
    static void fail(const char* what, const QString& text) {
        ADD_FAILURE() << "unexpected " << what << ": " << text.toStdString();
    }
};

// For tests of what happens where no message-box service is installed (the real Qt boxes): takes
// the runner's service away for as long as it lives.
class WithoutDialogService {
public:
    WithoutDialogService() : m_previous(&ui::Dialogs::instance()) { ui::Dialogs::install(nullptr); }
    ~WithoutDialogService() { ui::Dialogs::install(m_previous); }
    WithoutDialogService(const WithoutDialogService&) = delete;
    WithoutDialogService& operator=(const WithoutDialogService&) = delete;

private:
    ui::Dialogs* m_previous;
};
