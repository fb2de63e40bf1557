// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompileWindow.h"

#include "NativePath.h"
#include "PluginCompiler.h"
#include "RussianCount.h"
#include "TargetRows.h"
#include "WrappedRows.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Shows a compile as a verdict line, a table of messages and the raw output, with a transfer row
// and the server's words hidden until needed. showRunning empties the previous result, showResult
// fills the table and keeps the list of places, and a click on a row sends its place out through
// messageActivated. Row and place are tied by the message's index, stored in the row's first
// column under this role, so the table and shownPlaces have to be replaced together. Cancelling
// and closing are only announced by signals; acting on them is left to whoever listens.
constexpr int PlaceRole = Qt::UserRole;

// The order matches the header labels and the list of texts each row is built from, so a new
// column has to go into all three.
enum Column { FieldColumn, LineColumn, TextColumn, MeaningColumn };

QString fieldNames(const QList<PluginField> &fields)
{
    QStringList names;
    for (PluginField field : fields)
        names << PluginFieldName(field);
    return names.join(QStringLiteral(", "));
}

} // namespace

CompileWindow::CompileWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CompileWindow"));
    setWindowTitle(QStringLiteral("Компиляция"));
    // The result comes to the user; the keyboard stays where they were typing.
    setAttribute(Qt::WA_ShowWithoutActivating);

    verdict = new QLabel(this);
    verdict->setObjectName(QStringLiteral("verdict"));
    // Compiler output and file names are outside text, never markup.
    verdict->setTextFormat(Qt::PlainText);
    verdict->setWordWrap(true);
    verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = verdict->font();
    bold.setBold(true);
    verdict->setFont(bold);

    messageList = new QTreeWidget(this);
    messageList->setObjectName(QStringLiteral("messages"));
    messageList->setHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Строка"),
                                  QStringLiteral("Сообщение компилятора"),
                                  QStringLiteral("Что это значит")});
    messageList->setRootIsDecorated(false);
    messageList->setItemDelegate(new WrappedRows(messageList));
    QHeaderView *header = messageList->header();
    // The two text columns share the leftover width, the line number takes what its digits need,
    // and the field column stays as the user drags it.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(FieldColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(LineColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(MeaningColumn, QHeaderView::Stretch);
    // An interactive column does not fit itself to its contents, so it starts with room for the
    // icon, some padding and a long sample label.
    messageList->setColumnWidth(FieldColumn, messageList->iconSize().width() +
                                                 messageList->fontMetrics().height() * 2 +
                                                 messageList->fontMetrics().horizontalAdvance(
                                                     QStringLiteral("Название пункта, пункт 10")));

    output = new QPlainTextEdit(this);
    output->setObjectName(QStringLiteral("output"));
    output->setReadOnly(true);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    output->setAccessibleName(QStringLiteral("Вывод компилятора"));

    // The step, the bar and the button are children of this one widget, so showing or hiding it
    // takes them along.
    transfer = new QWidget(this);
    transfer->setObjectName(QStringLiteral("transfer"));
    transferStep = new QLabel(transfer);
    transferStep->setObjectName(QStringLiteral("transferStep"));
    transferStep->setTextFormat(Qt::PlainText);
    transferStep->setWordWrap(true);
    transferProgress = new QProgressBar(transfer);
    transferProgress->setObjectName(QStringLiteral("transferProgress"));
    transferProgress->setAccessibleName(QStringLiteral("Передача на сервер"));
    cancelButton = new QPushButton(QStringLiteral("Отмена"), transfer);
    cancelButton->setObjectName(QStringLiteral("cancelTransfer"));
    auto *transferRow = new QHBoxLayout(transfer);
    transferRow->setContentsMargins(0, 0, 0, 0);
    transferRow->addWidget(transferStep, 1);
    transferRow->addWidget(transferProgress, 1);
    transferRow->addWidget(cancelButton);
    transfer->hide();
    connect(cancelButton, &QPushButton::clicked, this, &CompileWindow::cancelRequested);

    serverVerdict = new QLabel(this);
    serverVerdict->setObjectName(QStringLiteral("serverVerdict"));
    // The server's words are outside text.
    serverVerdict->setTextFormat(Qt::PlainText);
    serverVerdict->setWordWrap(true);
    serverVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    serverVerdict->hide();

    targets = new TargetRows(this);

    auto *column = new QVBoxLayout(this);
    column->addWidget(verdict);
    column->addWidget(transfer);
    column->addWidget(serverVerdict);
    // Hidden widgets take no room in the layout: without the target rows, messages and output
    // share the spare height 2 to 1.
    column->addWidget(targets, 2);
    column->addWidget(messageList, 2);
    column->addWidget(output, 1);
    resize(fontMetrics().averageCharWidth() * 140, fontMetrics().height() * 32);

    // The first signal covers a mouse click, the second Enter. A double click can raise both, so a
    // receiver of messageActivated should expect the same place twice.
    connect(messageList, &QTreeWidget::itemClicked, this, &CompileWindow::messageClicked);
    connect(messageList, &QTreeWidget::itemActivated, this, &CompileWindow::messageClicked);
}

QSize CompileWindow::smallestUseful() const
{
    return {fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 12};
}

void CompileWindow::showRunning(const QString &pluginFile, const QString &compiler)
{
    verdict->setText(QStringLiteral("Компилирую %1…").arg(QFileInfo(pluginFile).fileName()));
    showServerVerdict(QString());
    messageList->clear();
    shownPlaces.clear();
    output->setPlainText(QStringLiteral("%1 %2").arg(NativePath(compiler), NativePath(pluginFile)));
}

// Rows are built outside the tree and swapped in at the end. `places` may be shorter than the
// messages; those without a place still get a row.
void CompileWindow::showResult(const CompileResult &result,
                               const QList<CompilerMessagePlace> &places)
{
    switch (result.outcome) {
    case CompileResult::Compiled:
        // Both values go in by one arg() call, so a "%2" in a file name is not taken for a
        // placeholder. The three words are the Russian forms for 1, 2 and 5.
        verdict->setText(
            QStringLiteral("Готово: %1, %2")
                .arg(QFileInfo(result.amxxFile).fileName(),
                     RussianCount(result.amxxSize, {QStringLiteral("байт"), QStringLiteral("байта"),
                                                    QStringLiteral("байт")})));
        break;
    case CompileResult::Refused:
        verdict->setText(QStringLiteral("Компилятор не принял плагин: %1")
                             .arg(RussianCount(CompilerErrorCount(result.messages),
                                               {QStringLiteral("ошибка"), QStringLiteral("ошибки"),
                                                QStringLiteral("ошибок")})));
        break;
    case CompileResult::Crashed:
    case CompileResult::TimedOut:
    case CompileResult::Failed:
        // These outcomes carry their reason as text, which gets its full stop here.
        verdict->setText(result.failure + u'.');
        break;
    }

    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QList<QTreeWidgetItem *> items;
    // The same message on the same line is one row, with how many times the compiler said it.
    QHash<QString, std::pair<QTreeWidgetItem *, int>> shown;
    for (qsizetype i = 0; i < result.messages.size(); ++i) {
        const CompilerMessage &message = result.messages[i];
        // value() gives a default-made place past the end of the list, where indexing would be out
        // of bounds.
        const CompilerMessagePlace place = places.value(i);
        QString fields = fieldNames(place.fields);
        // Rows and submenus count from 0 here and from 1 on screen: row 9 reads "пункт 10".
        if (place.row >= 0)
            fields += QStringLiteral(", пункт %1").arg(place.row + 1);
        if (place.menu >= 0 && !place.fields.isEmpty())
            fields += QStringLiteral(", подменю %1").arg(place.menu + 1);
        const QString compilerText = CompilerMessageText(message);
        // The text goes in last, so a "%1" inside it is not filled by a later arg(). Kind and
        // field are not part of the key: a repeat keeps the icon and place of its first
        // occurrence.
        const QString key = QStringLiteral("%1-%2 %3")
                                .arg(message.firstLine)
                                .arg(message.lastLine)
                                .arg(compilerText);
        if (const auto repeated = shown.find(key); repeated != shown.end()) {
            // The binding is a reference into the hash, so the count lasts from one repeat to the
            // next. The text is rebuilt from the compiler's words each time: a third occurrence
            // ends in "(3 раза)", not in two counts.
            auto &[item, times] = *repeated;
            ++times;
            item->setText(TextColumn,
                          QStringLiteral("%1 (%2)").arg(
                              compilerText,
                              RussianCount(times, {QStringLiteral("раз"), QStringLiteral("раза"),
                                                   QStringLiteral("раз")})));
            item->setToolTip(TextColumn, Qt::convertFromPlainText(item->text(TextColumn)));
            continue;
        }
        // A place's meaning is used even when it is empty; the general explanation serves only
        // messages beyond the end of `places`.
        const QString meaning =
            i < places.size() ? place.meaning : CompilerMessageExplanation(message);
        auto *item =
            new QTreeWidgetItem({fields, QString::number(place.line), compilerText, meaning});
        shown.insert(key, {item, 1});
        item->setIcon(FieldColumn,
                      message.kind == CompilerMessage::Warning ? warningIcon : errorIcon);
        // The compiler's words are outside text: a tool tip would read markup in them.
        item->setToolTip(TextColumn, Qt::convertFromPlainText(compilerText));
        item->setToolTip(MeaningColumn, Qt::convertFromPlainText(item->text(MeaningColumn)));
        // This is the message's index, not the row's: if messages 0 and 1 are the same, the second
        // row holds 2.
        item->setData(FieldColumn, PlaceRole, int(i));
        items << item;
    }
    // Clearing deletes the old items; the tree then takes ownership of the new ones, which had no
    // parent until now.
    messageList->clear();
    messageList->addTopLevelItems(items);
    shownPlaces = places;
    output->setPlainText(result.output);
}

void CompileWindow::showTransfer(const QString &step)
{
    transferStep->setText(step);
    // Busy until the first bytes say how many there are.
    transferProgress->setRange(0, 0);
    cancelButton->setEnabled(true);
    transfer->show();
}

void CompileWindow::showTransferProgress(qint64 done, qint64 total)
{
    // Without a known total the bar stays as it was, and the division below never meets a zero.
    if (total <= 0)
        return;
    // Everything handed over, the server's answer still to come: busy, not full.
    if (done >= total) {
        transferProgress->setRange(0, 0);
        return;
    }
    // The bar counts in int, so byte counts are scaled to thousandths: 3000000 of 4000000 gives
    // 750. The product is taken in 64 bits and narrowed after the division.
    transferProgress->setRange(0, 1000);
    transferProgress->setValue(int(done * 1000 / total));
}

void CompileWindow::hideTransfer()
{
    transfer->hide();
}

void CompileWindow::showDone(const QString &told)
{
    verdict->setText(told);
}

void CompileWindow::showServerVerdict(const QString &text)
{
    serverVerdict->setText(text);
    serverVerdict->setVisible(!text.isEmpty());
}

void CompileWindow::messageClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // An index with no stored place yields a default-made one, so the signal is still sent.
    const CompilerMessagePlace place =
        shownPlaces.value(item->data(FieldColumn, PlaceRole).toInt());
    emit messageActivated(place.fields, place.row, place.line, place.menu);
}

void CompileWindow::closeEvent(QCloseEvent *event)
{
    // Sent before the base class handles the event, so directly connected slots run while the
    // window is still open.
    emit closed();
    QWidget::closeEvent(event);
}
