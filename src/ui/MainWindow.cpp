#include "ui/MainWindow.h"

#include "core/AppError.h"
#include "core/HelpFile.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/parameters/RunOptions.h"
#include "engine/run/Startup.h"
#include "ui/KeyboardLockState.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace {

// The logo: the maker's name over the program's, drawn rather than shipped.
QPixmap LogoPicture()
{
    QPixmap picture(420, 150);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 51, 102), 3));
    painter.drawRoundedRect(QRectF(4, 4, 412, 142), 12, 12);
    QFont title(QStringLiteral("Arial"), 22, QFont::Bold);
    painter.setFont(title);
    painter.setPen(QColor(0, 51, 102));
    painter.drawText(QRect(0, 18, 420, 50), Qt::AlignCenter, QStringLiteral("TARKENBY SOFTWARE"));
    QFont subtitle(QStringLiteral("Arial"), 15);
    painter.setFont(subtitle);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRect(0, 72, 420, 30), Qt::AlignCenter, QStringLiteral("Formulario de Ganancias"));
    painter.drawText(QRect(0, 102, 420, 30), Qt::AlignCenter, QStringLiteral("F.649 - F.1357"));
    return picture;
}

struct MenuEntry {
    MenuItem item;
    const char* caption;
};

// A separator stands between two groups of items.
const MenuEntry kMenuEntries[] = {
    {MenuItem::GeneralParameters, "&Parámetros Generales"},
    {MenuItem::ComplementaryData, "&Datos Complementarios"},
    // Its own mnemonic: sharing "&P" with the parameters kept Alt+F, P from
    // reaching "Parámetros Generales".
    {MenuItem::PassToPreviousYear, "Pasar Datos Compl. a &Ejercicio Anterior"},
    {MenuItem::Certificates, "&Formulario de Ganancias"},
    {MenuItem::Exit, "&Salir"},
};

int ItemNumber(MenuItem item)
{
    return static_cast<int>(item);
}

} // namespace

MainWindow::MainWindow(CompanySession& company, RunMode& runMode, QWidget* parent)
    : QMainWindow(parent), company_(company), runMode_(runMode)
{
    setObjectName(QStringLiteral("MDIMenuPrincipal"));
    setWindowTitle(company_.ui.ProgramTitle());

    auto* client = new QWidget(this);
    auto* layout = new QGridLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    mdiArea_ = new QMdiArea(client);
    mdiArea_->setObjectName(QStringLiteral("MdiArea"));
    layout->addWidget(mdiArea_, 0, 0);

    logoPanel_ = new QWidget(client);
    logoPanel_->setObjectName(QStringLiteral("Picture1"));
    logoPanel_->setAutoFillBackground(true);
    QPalette white = logoPanel_->palette();
    white.setColor(QPalette::Window, Qt::white);
    logoPanel_->setPalette(white);
    layout->addWidget(logoPanel_, 0, 0);
    logoPanel_->raise();

    logo_ = new QLabel(logoPanel_);
    logo_->setObjectName(QStringLiteral("Picture2"));
    logo_->setPixmap(LogoPicture());
    logo_->adjustSize();
    setCentralWidget(client);

    BuildMenu();
    BuildStatusBar();

    setWindowIcon(ProgramIcon());

    // Ctrl+F4 closes the working window in front (see eventFilter).
    QCoreApplication::instance()->installEventFilter(this);

#if !defined(Q_OS_WIN)
    helpLauncher_ = QStringLiteral("xdg-open");
#endif

    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, &MainWindow::UpdateClockPanels);
    clock_->start(1000);
    UpdateClockPanels();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenu()
{
    mainMenu_ = menuBar()->addMenu(QStringLiteral("&Formulario de Ganancias"));
    mainMenu_->setObjectName(QStringLiteral("MnuFX"));
    int group = 0;
    for (const MenuEntry& entry : kMenuEntries) {
        const int number = ItemNumber(entry.item);
        // The separator is named after its group: MnuF20 before item 21.
        if (group != 0 && number / 10 != group)
            mainMenu_->addSeparator()->setObjectName(QStringLiteral("MnuF%1").arg(number / 10 * 10));
        group = number / 10;
        QAction* action = mainMenu_->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QStringLiteral("MnuF%1").arg(number));
        const MenuItem item = entry.item;
        connect(action, &QAction::triggered, this, [this, item] { OnMenuItem(item); });
        menuActions_.insert(item, action);
    }
    // Passing the complementary data to the previous year is not offered.
    menuActions_.value(MenuItem::PassToPreviousYear)->setEnabled(false);
}

void MainWindow::BuildStatusBar()
{
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("Status"));
    const char* names[6] = {"Empresa", "Usuario", "Mayusculas", "NumLock", "Fecha", "Hora"};
    for (int i = 0; i < 6; ++i) {
        statusPanels_[i] = new QLabel(status);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        statusPanels_[i]->setAccessibleName(QLatin1String(names[i]));
        statusPanels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusPanels_[i]->setContentsMargins(4, 0, 4, 0);
        status->addPermanentWidget(statusPanels_[i], i == 0 ? 1 : 0);
    }
    statusPanels_[0]->setText(QStringLiteral("Empresa: "));
    statusPanels_[1]->setText(QStringLiteral("Usuario: "));
    statusPanels_[1]->setMinimumWidth(120);
    statusPanels_[2]->setText(QStringLiteral("MAYÚS"));
    statusPanels_[3]->setText(QStringLiteral("NÚM"));
}

void MainWindow::UpdateClockPanels()
{
    const QDateTime now = company_.clock.Now();
    statusPanels_[4]->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    statusPanels_[5]->setText(now.time().toString(QStringLiteral("HH:mm")));
    const KeyboardLockState locks = ReadKeyboardLockState();
    // Like the indicators of a status bar: the text is greyed while off.
    statusPanels_[2]->setEnabled(locks.known && locks.capsLock);
    statusPanels_[3]->setEnabled(locks.known && locks.numLock);
}

bool MainWindow::Start(const QString& commandLine)
{
    try {
        setWindowTitle(windowTitle() + QStringLiteral(" Versión ") + company_.version.Text());
        company_.ui.SetProgramTitle(windowTitle());
        helpFile_ = EnsureTrailingBackslash(company_.programFolder) + QStringLiteral("QORV.HLP");
        RunStartup(company_, commandLine);
        statusPanels_[0]->setText(QStringLiteral("Empresa: ") + company_.companyName);
        statusPanels_[1]->setText(QStringLiteral("Usuario: "));
    } catch (const AppError& error) {
        company_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Formulario de Ganancias"),
                                StartupFailureText(error.number, error.description));
        return false;
    }
    EnableMainMenu(true);
    return true;
}

void MainWindow::EnableMainMenu(bool enabled)
{
    mainMenu_->menuAction()->setEnabled(enabled);
    mainMenu_->setEnabled(enabled);
}

void MainWindow::SetWindowOpener(MenuItem item, std::function<void()> opener)
{
    openers_.insert(item, std::move(opener));
}

void MainWindow::HideLogo()
{
    logoPanel_->hide();
}

void MainWindow::OnMenuItem(MenuItem item)
{
    switch (item) {
    case MenuItem::GeneralParameters:
        if (LoadGeneralParameters(company_) != 0)
            return;
        break;
    case MenuItem::ComplementaryData:
        runMode_ = RunMode::ComplementaryData;
        break;
    case MenuItem::Certificates:
        runMode_ = RunMode::Certificates;
        break;
    case MenuItem::Exit:
        // Ends at once: no question and no exit guard.
        QCoreApplication::exit(0);
        return;
    case MenuItem::PassToPreviousYear:
        return;
    }
    const auto opener = openers_.value(item);
    if (!opener)
        return;
    HideLogo();
    try {
        opener();
    } catch (const AppError& error) {
        // An error raised while showing the print-range dialog is ignored;
        // the parameters window reports its own.
        if (item == MenuItem::GeneralParameters)
            company_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                    QStringLiteral("%1 : %2").arg(error.number).arg(error.description));
    }
}

int MainWindow::LoadedWindowCount() const
{
    // What the clerk has open: the working windows (a print-range dialog
    // hidden behind its editor is still open) and the dialogs on screen.
    // The print and progress dialogs exist hidden from the start and are
    // not open until shown.
    int count = 1 + static_cast<int>(mdiArea_->subWindowList().size());
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible())
            ++count;
    return count;
}

bool MainWindow::UserMayClose()
{
    if (LoadedWindowCount() <= 1)
        return true;
    company_.ui.ShowMessage(MessageIcon::Information, windowTitle(),
                            QStringLiteral("Hay Formularios o Procesos ejecutándose. Cierre los Formularios o "
                                           "termine los Procesos antes de salir del sistema."));
    activateWindow();
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Only a close asked for by the user is guarded.
    if (event->spontaneous() && !UserMayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+F4 closes the working window in front as its close box does,
    // wherever the focus is inside this window. It is taken before any
    // shortcut: a maximised child window's own menu holds the same key,
    // and two owners of one key would leave it doing nothing.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // F1 in any window of the program, the modal dialogs included (a
        // shortcut of this window is blocked while one is open), opens the
        // help at the section of the window in front.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && widget) {
            event->accept();
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
                ShowHelp();
            return true;
        }
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::ControlModifier && widget && widget->window() == this) {
            event->accept();
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
                if (QMdiSubWindow* child = mdiArea_->activeSubWindow())
                    child->close();
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceLogo();
    QCoreApplication::processEvents();
}

void MainWindow::PlaceLogo()
{
    const int left = (width() - logo_->width()) / 2;
    const int top = (height() - logo_->height()) / 2 - 2 * statusBar()->height();
    const QPoint inPanel = logoPanel_->mapFrom(this, QPoint(left, top));
    logo_->move(inPanel.x(), qMax(0, inPanel.y()));
}

QString MainWindow::HelpSectionInFront() const
{
    QWidget* front = QApplication::activeModalWidget();
    if (!front) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != this)
            front = active;
        else if (const QMdiSubWindow* child = mdiArea_->activeSubWindow())
            front = child->widget();
    }
    // A window without a section of its own (a message of a working window)
    // is helped by the one it belongs to.
    for (const QWidget* w = front; w; w = w->parentWidget()) {
        const QString section = HelpSectionFor(w->objectName());
        if (!section.isEmpty())
            return section;
    }
    return HelpSectionFor(objectName());
}

void MainWindow::ShowHelp()
{
    // Before the start-up (the company chooser) the help is where it will be.
    if (helpFile_.isEmpty())
        helpFile_ = EnsureTrailingBackslash(company_.programFolder) + QStringLiteral("QORV.HLP");
    // The help file keeps its registered name; where it is missing, the
    // document of the same name in HTML form is opened instead, beside the
    // program or where the installed package keeps it.
    QString path = QDir::toNativeSeparators(FindHelpFile(NativePath(helpFile_)));
    if (path.isEmpty()) {
        path = NativePath(helpFile_);
        company_.ui.ShowMessage(MessageIcon::Information, windowTitle(),
                                QStringLiteral("No se encuentra el archivo de ayuda:\n%1").arg(path));
        return;
    }
    auto noViewer = [this, path] {
        company_.ui.ShowMessage(MessageIcon::Information, windowTitle(),
                                QStringLiteral("No hay un navegador ni un visor de ayuda que pueda abrir la ayuda. "
                                               "Puede abrirla con cualquier navegador:\n%1")
                                    .arg(path));
    };
    const QUrl address = HelpAddress(path, HelpSectionInFront());
    if (helpLauncher_.isEmpty()) {
        if (!QDesktopServices::openUrl(address))
            noViewer();
        return;
    }
    // The desktop's launcher answers later whether anything could show the
    // file; a launcher missing or failing is told to the user then.
    auto* launcher = new QProcess(this);
    connect(launcher, &QProcess::errorOccurred, this, [launcher, noViewer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        noViewer();
        launcher->deleteLater();
    });
    connect(launcher, &QProcess::finished, this, [launcher, noViewer](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            noViewer();
        launcher->deleteLater();
    });
    // A section is only reachable by an address; the bare path otherwise.
    launcher->start(helpLauncher_, {address.hasFragment() ? QString::fromUtf8(address.toEncoded()) : path});
}
