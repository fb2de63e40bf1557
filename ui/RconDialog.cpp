// SPDX-License-Identifier: GPL-3.0-or-later
#include "RconDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps the RCON settings of one game server in a form and lets it close with OK only once they
// can be used. The constructor fills the widgets from a stored target, or from defaults, and ties
// the fields to the checkbox. accept() runs the checks on what target() reads, so target() itself
// may return values not yet checked. After an accepted dialog the caller reads target() and
// typedPassword(), which both take their answer from the widgets at that moment and give nothing
// when the checkbox is off.
RconDialog::RconDialog(QWidget *parent, const QString &where,
                       const std::optional<RconTarget> &target, const QString &defaultHost)
    : QDialog(parent), enabled(new QCheckBox(this)), host(new QLineEdit(this)),
      port(new QLineEdit(this)), password(new QLineEdit(this)), status(new QLabel(this))
{
    setObjectName(QStringLiteral("RconDialog"));
    setWindowTitle(QStringLiteral("RCON игрового сервера"));
    auto *about = new QLabel(
        QStringLiteral("Плагины устанавливаются: %1. После установки ZOLVYR может спросить "
                       "игровой сервер по RCON, какая у него версия AMX Mod X, сменить карту по "
                       "вашему согласию и сказать, запустился ли плагин.")
            .arg(where),
        this);
    about->setTextFormat(Qt::PlainText);
    about->setWordWrap(true);
    enabled->setObjectName(QStringLiteral("enabled"));
    enabled->setText(QStringLiteral("Спрашивать сервер по RCON"));
    host->setObjectName(QStringLiteral("host"));
    port->setObjectName(QStringLiteral("port"));
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("как rcon_password в server.cfg"));
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);

    // A stored target means asking is on. Without one the box starts cleared, and the fields still
    // get a usable start: the default host and port 27015.
    enabled->setChecked(target.has_value());
    host->setText(target ? target->host : defaultHost);
    port->setText(QString::number(target ? target->port : 27015));
    // No widget shows this flag; it is held here only so that target() can hand it back with the
    // edited address.
    clearTextAccepted = target && target->clearTextAccepted;

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Адрес сервера:"), host);
    fields->addRow(QStringLiteral("Порт (UDP):"), port);
    fields->addRow(QStringLiteral("Пароль RCON:"), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Russian as the dialog's texts are, whatever language Qt's own dialogs speak.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(about);
    column->addWidget(enabled);
    column->addLayout(fields);
    column->addWidget(status);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RconDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RconDialog::reject);
    const auto follow = [this] {
        for (QWidget *field : std::initializer_list<QWidget *>{host, port, password})
            field->setEnabled(enabled->isChecked());
    };
    connect(enabled, &QCheckBox::toggled, this, follow);
    // Run once by hand: setChecked() above came before the connection, and a box that stays
    // cleared emits no toggled() at all.
    follow();
}

std::optional<RconTarget> RconDialog::target() const
{
    if (!enabled->isChecked())
        return std::nullopt;
    RconTarget target;
    target.host = host->text().trimmed();
    // Text that is no port comes out as 0, which accept() turns down.
    target.port = PortOfText(port->text());
    target.clearTextAccepted = clearTextAccepted;
    return target;
}

QString RconDialog::typedPassword() const
{
    // Not trimmed, unlike the host, since spaces may belong to a password.
    return enabled->isChecked() ? password->text() : QString();
}

void RconDialog::accept()
{
    // With the box cleared target() is nullopt, so leftover text in the disabled fields cannot
    // keep the dialog from closing.
    if (const std::optional<RconTarget> typed = target()) {
        if (const QString problem = HostProblem(typed->host); !problem.isEmpty()) {
            // The problem comes without its full stop. Returning before QDialog::accept() keeps
            // the dialog open with the reason in the status line.
            status->setText(problem + u'.');
            return;
        }
        if (typed->port == 0) {
            // The message gets the text as typed, because the parsed port is just 0 by now.
            status->setText(NotAPortText(port->text()));
            return;
        }
        if (password->text().contains(u'"') || password->text().contains(u'\n')) {
            status->setText(QStringLiteral("В пароле RCON не может быть кавычек и переводов "
                                           "строки: сервер их не примет."));
            return;
        }
    }
    QDialog::accept();
}
