#pragma once

#include "ui/PrintRangeHost.h"

#include <QMainWindow>
#include <QMap>

#include <functional>

class CompanySession;
enum class RunMode;
class QLabel;
class QMdiArea;
class QMenu;
class QAction;
class QTimer;

// The items of the main menu, numbered as in the legacy menu: the tens
// digit is the item's group, and each item's action is named MnuF<number>.
enum class MenuItem {
    GeneralParameters = 11,
    ComplementaryData = 21,
    PassToPreviousYear = 22, // not offered
    Certificates = 31,
    Exit = 91,
};

// The main window (legacy MDIMenuPrincipal): an MDI parent whose single
// menu opens the working windows, with the company in the status bar and
// the exit guard.
class MainWindow final : public QMainWindow, public PrintRangeHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // The start-up opens the company; the menu's items set runMode, the mode
    // the print-range dialog opens in.
    MainWindow(CompanySession& company, RunMode& runMode, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up. On a failure it shows the start-up message and
    // returns false; the caller then ends the program.
    bool Start(const QString& commandLine);

    void EnableMainMenu(bool enabled) override;
    QMdiArea* MdiArea() const override { return mdiArea_; }
    QString HelpFile() const { return helpFile_; }

    // The window that the parameters, complementary-data or certificates
    // item of the menu opens, once it exists.
    void SetWindowOpener(MenuItem item, std::function<void()> opener);
    // Hides the logo panel for good.
    void HideLogo();

    // Windows of the program loaded at the moment, this one included.
    int LoadedWindowCount() const;
    // The exit guard of a close asked for by the user: false (after telling
    // the user) while other windows of the program are loaded.
    bool UserMayClose();

    // F1: opens the help document at the section of the window in front, or
    // tells the user that nothing can show it.
    void ShowHelp();
    // The help's section of the window in front (the modal dialog, the
    // active working window, else this one).
    QString HelpSectionInFront() const;
    // The program that opens a document on this desktop ("xdg-open" on Unix);
    // empty: the system's file associations.
    void SetHelpLauncher(const QString& program) { helpLauncher_ = program; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenu();
    void BuildStatusBar();
    void OnMenuItem(MenuItem item);
    void UpdateClockPanels();
    void PlaceLogo();

    CompanySession& company_;
    RunMode& runMode_;
    QMdiArea* mdiArea_ = nullptr;
    // The white panel over the workspace and the logo on it, until the
    // first working window opens.
    QWidget* logoPanel_ = nullptr;
    QLabel* logo_ = nullptr;
    QMenu* mainMenu_ = nullptr;
    QMap<MenuItem, QAction*> menuActions_;
    QMap<MenuItem, std::function<void()>> openers_;
    // Company, user, caps lock, num lock, date and time.
    QLabel* statusPanels_[6] = {};
    QTimer* clock_ = nullptr;
    QString helpFile_;
    QString helpLauncher_;
};
