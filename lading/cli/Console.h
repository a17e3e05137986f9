// What every command without a window shares: its lines on the console, the options it is
// asked for by, and an application that needs no display.
#pragma once

#include <QString>

#include <cstdio>
#include <memory>

class QGuiApplication;

namespace cli {

// One line on stream (standard output or standard error), written at once.
void say(std::FILE* stream, const QString& text);

// Whether the command line holds the option name, with one or two dashes, alone or as name=value.
bool hasArgument(int argc, char** argv, const char* name);

// The application of a command that shows no window: the offscreen platform (it needs no display
// and draws the same pages), the program's settings names, and only Qt's serious notes on
// standard error (the others would repeat in other words what the command says itself).
std::unique_ptr<QGuiApplication> headlessApplication(int& argc, char** argv);

} // namespace cli
