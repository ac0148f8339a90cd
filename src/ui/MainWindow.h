#pragma once

#include <QMainWindow>
#include <QMap>

#include <functional>

class RunContext;
class QLabel;
class QMdiArea;
class QMenu;
class QAction;
class QTimer;

// The main window: an MDI parent whose single menu opens the working
// windows, with the company in the status bar and the exit guard.
class MDIMenuPrincipal final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MDIMenuPrincipal)

public:
    explicit MDIMenuPrincipal(RunContext& context, QWidget* parent = nullptr);
    ~MDIMenuPrincipal() override;

    // Runs the start-up. On a failure it shows the start-up message and
    // returns false; the caller then ends the program.
    bool Start(const QString& commandLine);

    void EnableMainMenu(bool enabled);
    QMdiArea* MdiArea() const { return mdiArea_; }
    QString HelpFile() const { return helpFile_; }

    // The window that item 11, 21 or 31 of the menu opens, once it exists.
    void SetWindowOpener(int menuIndex, std::function<void()> opener);
    // Hides the logo panel for good.
    void HideLogo();

    // Windows of the program loaded at the moment, this one included.
    int LoadedWindowCount() const;
    // The exit guard of a close asked for by the user: false (after telling
    // the user) while other windows of the program are loaded.
    bool UserMayClose();

    // F1: opens the help document, or tells the user that nothing can show it.
    void ShowHelp();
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
    void OnMenuItem(int index);
    void UpdateClockPanels();
    void PlaceLogo();

    RunContext& context_;
    QMdiArea* mdiArea_ = nullptr;
    QWidget* picture1_ = nullptr;
    QLabel* picture2_ = nullptr;
    QMenu* mnuFX_ = nullptr;
    QMap<int, QAction*> mnuF_;
    QMap<int, std::function<void()>> openers_;
    QLabel* panels_[6] = {};
    QTimer* clock_ = nullptr;
    QString helpFile_;
    QString helpLauncher_;
};
