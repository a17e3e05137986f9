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

    QList<Call> calls;
    QList<Answer> answers; // confirm() answers, taken from the front
    QStringList files;     // file dialog answers, taken from the front
    bool failOnUnscripted = true;

    ScriptedDialogs() { ui::Dialogs::install(this); }
    ~ScriptedDialogs() override {
        if (&ui::Dialogs::instance() == this)
            ui::Dialogs::install(nullptr);
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Texts of the calls of one kind, in order.
    QStringList texts(Kind kind) const {
        QStringList out;
        for (const Call& c : calls)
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

private:
    QString nextFile(const QString& caption) {
        if (files.isEmpty()) {
            if (failOnUnscripted)
                ADD_FAILURE() << "unscripted file dialog: " << caption.toStdString();
            return QString();
        }
        return files.takeFirst();
    }
};
