// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Standard output and error of a command, as the system's console shows them. Each system has
// its own Console_<system>.cpp: on Linux the bytes are UTF-8; the Windows program is a window
// program, which attaches to the console it was started from and writes it as text the console
// shows (UTF-8 where its output goes to a file or a pipe).

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class Stream { Output, Error };

// Called once before anything is written.
void OpenConsole();
// The program's arguments as the system gives them, the program's name first.
QStringList ProgramArguments(int argc, char *argv[]);
// The system's messages (a file that cannot be read) in the user's language, as Qt's
// application object would set it up where it is not made.
void UseUserLanguage();
void Write(Stream stream, const QString &text);
// Standard input, whole; bounded at `most` bytes (more is an error: nullopt).
std::optional<QByteArray> ReadStandardInput(qsizetype most);
// One line of standard input without its line end; nullopt at its end.
std::optional<QString> ReadStandardInputLine();
