// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Asks the admin's own compiler whether it takes the plugin, so that the verdict shown is the
// compiler's wherever one is known: the checks only come first. Once typing has paused for
// `Pause`, the plugin the form makes then is compiled in the background, in a temporary folder of
// its own (never beside the user's files); a newer text stops an older compile, and a verdict on
// a text the form no longer holds is dropped. The compiler is the one «Сборка» would use, as
// chosen when the compile starts.

#include "PluginCompiler.h"
#include "PluginSource.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QTemporaryDir;
class QTimer;

class CompilerCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds Pause{300};
    // A background compile is no build: it gives up sooner.
    static constexpr std::chrono::seconds TimeLimit{10};

    enum class State {
        // Nothing followed, or stopped.
        Idle,
        // No compiler is known: the checks are all there is.
        NoCompiler,
        Asking,
        Compiled,
        Refused,
        // The compiler gave no verdict: `detail()` says why.
        NoVerdict,
    };

    // `chosenCompiler` gives the compiler the admin chose, or an empty text.
    explicit CompilerCheck(std::function<QString()> chosenCompiler, QObject *parent = nullptr);
    ~CompilerCheck() override;

    // The plugin the form makes now, and the plugin's file (for a compiler kept beside it), if it
    // has one.
    void follow(const PluginMenuInput &input, const QString &pluginFile);
    void stop();

    State state() const { return current; }
    // The compiler's first error when it refused, or why there is no verdict.
    QString detail() const { return why; }

signals:
    void changed();

private:
    void ask();
    void answered(const CompileResult &result);
    void become(State state, const QString &detail = QString());

    std::function<QString()> chosenCompiler;
    QTimer *pause = nullptr;
    PluginCompiler *compiler = nullptr;
    std::unique_ptr<QTemporaryDir> folder;
    QByteArray wanted;
    QByteArray asked;
    QString pluginFile;
    State current = State::Idle;
    QString why;
};
