// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one window. Its controls keep the fixed names of the form they were laid out as; what each
// one holds:
//
//   Edit1, Edit2, Edit3      plugin name, version, author
//   Panel1                   the menu: title, open command, the item table, navigation labels
//   Edit10, Edit11           menu title, the command that opens the menu
//   ListBox1/2/3             the item table's columns: name, access, command; row r of each
//                            is row r of the table
//   Panel2                   add strip: Edit4/5/6 the new row, Button3 "add", Button4 "hide",
//                            Button10 the access hint
//   Panel3                   edit strip: Edit7/8/9 the row being edited, Button2 "apply",
//                            Button5 "cancel"
//   Edit12, Edit13, Edit14   the labels of keys 8 (back), 0 (exit) and 9 (next) in the plugin
//   Memo1                    the generated source, editable; Button1 "create" fills it
//   N4 menu "File": N5 save as, N8 open, N6 exit, N7 editor (no action), N18 recent files
//   N19 menu «Правка» (after "File"): N20 undo, N21 redo (FormHistory)
//   N9 menu "Check": N10 the menu as players see it (MenuPreview1, a window of its own)
//   N11 menu "Build": N12 compile (F9), N13 compile and install on the server (Ctrl+F9),
//                     N14 the compiler, N15 the server folder, N16 whether the game server
//                     runs the plugin, N17 the game server's RCON; all of it in PluginBuild1
//   PopupMenu1/2/3 on the lists: N1/MenuItem1/MenuItem4 add, N2/MenuItem2/MenuItem5 edit,
//                                N3/MenuItem3/MenuItem6 delete
//   MenuPath1                the path to the menu shown, while the plugin has submenus; the
//                            form shows one menu at a time (SubmenuTree)
//
// Handlers read the widgets, call the generator and write the widgets. A handler that fails
// throws; connectHandlers() routes every handler through one place that shows the error.
// After every change of the form the checks run once, when the change is over: cells the
// compiler will refuse turn red with the reason as their tooltip, and an open preview follows.

#include <QMainWindow>

#include <functional>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class CommandPlaceMenu;
class FormHistory;
class RecoveryCopy;
struct FormSnapshot;
class RecentFiles;
class UnsavedWork;
struct FormWork;
class RowMoves;
class SubmenuTree;
class MenuPreview;
class PluginBuild;
class SideWindows;
class TPanel;
struct BuildRequest;
struct PluginMenuInput;
struct PluginProblem;
enum class PluginField;

// The application properties that hold the help file's path, and that of the help installed with
// the program, which F1 opens when the first does not exist.
inline constexpr char HelpFileProperty[] = "HelpFile";
inline constexpr char InstalledHelpFileProperty[] = "InstalledHelpFile";

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Rows the Create command writes.
    qint32 itemCount() const { return ItemCount; }
    // Window pixels per design pixel: 1 at 96 dots per inch.
    qreal scale() const { return scaleFactor; }
    // What saving writes: the generated (or opened) bytes while the memo is as Create (or Open)
    // left it, else the memo's characters in UTF-8 with CR LF line ends.
    QByteArray memoContent() const;
    // Opens a plugin named on the command line, as "Открыть…" would after its dialog.
    void openFromCommandLine(const QString &fileName);
    // Later starts of the program hand their file to this window instead of opening their own.
    void listenForLaterStarts();
    // Offers the unsaved work a run before left, if any: «Восстановить несохранённое меню от …?».
    void offerRecovery();
    // The session ends: unsaved work is kept as a recovery copy, and the window closes unasked.
    Q_INVOKABLE void endSession();

    // What the form's texts and rows are now.
    PluginMenuInput formInput() const;
    // Runs a step that may fail, as the window's own commands run, reporting its failure.
    void runCommand(const std::function<void()> &step);
    PluginBuild *pluginBuild();

public slots:
    void FormCreate();
    void N1Click();
    void N2Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N8Click();
    void N10Click();
    void N12Click();
    void N13Click();
    void N14Click();
    void N15Click();
    void N16Click();
    void N17Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button10Click();
    void ListBox1Click();
    void ListBox2Click();
    void ListBox3Click();
    void Panel1Click();
    void rowMoved(int from, int to);
    // Shows where a compiler message points: the field (the first of several) and the memo's line.
    void showCompilerMessagePlace(const QList<PluginField> &fields, qint32 row, qint32 line,
                                  qint32 menu);
    // Shows another menu of the plugin in the form: `target` as SubmenuTree names it.
    void goToMenu(qint32 target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMenus();
    void setTabOrder();
    void connectHandlers();
    template <typename Sender, typename Signal>
    void on(Sender *sender, Signal signal, void (TForm1::*handler)());
    void run(void (TForm1::*handler)());
    void showError(const QString &message);
    static void openHelp();
    // The plugin file that holds what "Сохранить как?" would save, saved first where it differs
    // (an empty memo is first filled as "Создать" does): into the file saved or opened last,
    // without a dialog, else through the save dialog. Empty when the dialog is cancelled.
    QString pluginFileToBuild();
    // Saves the memo as `fileName` and builds from it from now on; false where a file of that
    // name with other bytes is there and the user keeps it.
    bool savePluginAs(const QString &fileName);
    BuildRequest buildRequest();
    QFileDialog *saveDialog();
    QFileDialog *openDialog();
    bool saveWithDialog();
    bool mayReplaceForm();
    FormWork work() const;
    // The form's work is saved (or just opened): nothing unsaved is left to keep.
    void workSaved();
    FormSnapshot snapshot(const PluginMenuInput &input, const QByteArray &bytes) const;
    void restoreSnapshot(const FormSnapshot &snapshot);
    // Saves the form's work where «Сохранить» of the unsaved question saves it: the output box
    // (made anew unless edited by hand) into the plugin's file, else through the save dialog.
    bool saveWork();
    void openPlugin(const QString &fileName);
    void openRecent(const QString &fileName);
    void openDroppedFile();
    void selectRowInAllLists(int row);
    void keepInsideScreen();
    MenuPreview *menuPreview();
    void watchForChanges();
    void scheduleCheck();
    void checkForm();
    void markCells(const QList<PluginProblem> &problems, bool anyPlaced);
    void showProblemPlace(PluginField field, qint32 row, qint32 menu);
    // The menu the form shows, as its boxes and lists hold it, with the header fields and labels.
    PluginMenuInput shownMenu() const;
    void showMenu(const PluginMenuInput &menu);

    const qreal scaleFactor;

    QWidget *clientArea = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
           *Label9 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
              *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr,
              *Edit9 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr, *Edit12 = nullptr,
              *Edit13 = nullptr, *Edit14 = nullptr;
    TPanel *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr, *ListBox3 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr, *Button10 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QMenu *N4 = nullptr, *N9 = nullptr, *N11 = nullptr, *PopupMenu1 = nullptr,
          *PopupMenu2 = nullptr, *PopupMenu3 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N5 = nullptr, *N6 = nullptr,
            *N7 = nullptr, *N8 = nullptr, *N10 = nullptr, *N12 = nullptr, *N13 = nullptr,
            *N14 = nullptr, *N15 = nullptr, *N16 = nullptr, *N17 = nullptr, *MenuItem1 = nullptr,
            *MenuItem2 = nullptr, *MenuItem3 = nullptr, *MenuItem4 = nullptr, *MenuItem5 = nullptr,
            *MenuItem6 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    MenuPreview *MenuPreview1 = nullptr;
    // «Меню в игре» and «Компиляция» beside the form.
    SideWindows *sideWindows = nullptr;
    // The places of the rows' commands, in PopupMenu3.
    CommandPlaceMenu *CommandPlaces1 = nullptr;
    RowMoves *RowMoves1 = nullptr;
    // The plugin's other menus, and the path to the one shown, in MenuPath1.
    SubmenuTree *Submenus1 = nullptr;
    // «Файл» → «Недавние».
    RecentFiles *RecentFiles1 = nullptr;
    // Whether the form holds work never saved, asked about before it is closed or replaced.
    UnsavedWork *Unsaved1 = nullptr;
    // «Правка»: undo and redo.
    QMenu *N19 = nullptr;
    FormHistory *History1 = nullptr;
    RecoveryCopy *Recovery1 = nullptr;
    QLabel *MenuPath1 = nullptr;
    // Made on first use of "Сборка".
    PluginBuild *PluginBuild1 = nullptr;
    QTimer *checkTimer = nullptr;
    // Whether any cell is marked red now, so that a form without problems is never walked.
    bool cellsMarked = false;
    bool placesMarked = false;

    qint32 ItemCount = 0;
    // The rows "Редактировать" recorded and "Применить" writes back.
    qint32 EditRow1 = -1, EditRow2 = -1, EditRow3 = -1;
    QString EditText1, EditText2, EditText3;
    // The output bytes of the last Create, shown in the memo; an unedited memo saves exactly these.
    QByteArray outputText;
    // The name chosen in the last save dialog, or the file opened last, proposed by the next save
    // dialog; the open dialog starts in its folder.
    QString lastSaveName;
    // The plugin file saved or opened last: what a compile compiles.
    QString pluginFile;
    // A file dropped on the window, opened once the drop is over.
    QString droppedFile;
};
