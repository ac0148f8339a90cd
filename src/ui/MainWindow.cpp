#include "ui/MainWindow.h"

#include "engine/run/RunContext.h"
#include "core/AppError.h"
#include "core/HelpFile.h"
#include "ui/KeyboardLockState.h"
#include "ui/ProgramIcon.h"
#include "engine/run/Startup.h"
#include "engine/parameters/GeneralParameters.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QShortcut>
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

struct MenuItem {
    int index;
    const char* caption;
};

const MenuItem kMenuItems[] = {
    {11, "&Parámetros Generales"},
    {20, "-"},
    {21, "&Datos Complementarios"},
    // Its own mnemonic: sharing "&P" with item 11 kept Alt+F, P from
    // reaching "Parámetros Generales".
    {22, "Pasar Datos Compl. a &Ejercicio Anterior"},
    {30, "-"},
    {31, "&Formulario de Ganancias"},
    {90, "-"},
    {91, "&Salir"},
};

} // namespace

MDIMenuPrincipal::MDIMenuPrincipal(RunContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context)
{
    setObjectName(QStringLiteral("MDIMenuPrincipal"));
    setWindowTitle(context_.mainWindowTitle);

    auto* client = new QWidget(this);
    auto* layout = new QGridLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    mdiArea_ = new QMdiArea(client);
    mdiArea_->setObjectName(QStringLiteral("MdiArea"));
    layout->addWidget(mdiArea_, 0, 0);

    picture1_ = new QWidget(client);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setAutoFillBackground(true);
    QPalette white = picture1_->palette();
    white.setColor(QPalette::Window, Qt::white);
    picture1_->setPalette(white);
    layout->addWidget(picture1_, 0, 0);
    picture1_->raise();

    picture2_ = new QLabel(picture1_);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setPixmap(LogoPicture());
    picture2_->adjustSize();
    setCentralWidget(client);

    BuildMenu();
    BuildStatusBar();

    setWindowIcon(ProgramIcon());

    // Ctrl+F4 closes the working window in front (see eventFilter).
    QCoreApplication::instance()->installEventFilter(this);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &MDIMenuPrincipal::ShowHelp);

#if !defined(Q_OS_WIN)
    helpLauncher_ = QStringLiteral("xdg-open");
#endif

    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, &MDIMenuPrincipal::UpdateClockPanels);
    clock_->start(1000);
    UpdateClockPanels();
}

MDIMenuPrincipal::~MDIMenuPrincipal() = default;

void MDIMenuPrincipal::BuildMenu()
{
    mnuFX_ = menuBar()->addMenu(QStringLiteral("&Formulario de Ganancias"));
    mnuFX_->setObjectName(QStringLiteral("MnuFX"));
    for (const MenuItem& item : kMenuItems) {
        QAction* action = nullptr;
        if (QLatin1String(item.caption) == QLatin1String("-")) {
            action = mnuFX_->addSeparator();
        } else {
            action = mnuFX_->addAction(QString::fromUtf8(item.caption));
            const int index = item.index;
            connect(action, &QAction::triggered, this, [this, index] { OnMenuItem(index); });
        }
        action->setObjectName(QStringLiteral("MnuF%1").arg(item.index));
        mnuF_.insert(item.index, action);
    }
    // Passing the complementary data to the previous year is not offered.
    mnuF_.value(22)->setEnabled(false);
}

void MDIMenuPrincipal::BuildStatusBar()
{
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("Status"));
    const char* names[6] = {"Empresa", "Usuario", "Mayusculas", "NumLock", "Fecha", "Hora"};
    for (int i = 0; i < 6; ++i) {
        panels_[i] = new QLabel(status);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panels_[i]->setAccessibleName(QLatin1String(names[i]));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setContentsMargins(4, 0, 4, 0);
        status->addPermanentWidget(panels_[i], i == 0 ? 1 : 0);
    }
    panels_[0]->setText(QStringLiteral("Empresa: "));
    panels_[1]->setText(QStringLiteral("Usuario: "));
    panels_[1]->setMinimumWidth(120);
    panels_[2]->setText(QStringLiteral("MAYÚS"));
    panels_[3]->setText(QStringLiteral("NÚM"));
}

void MDIMenuPrincipal::UpdateClockPanels()
{
    const QDateTime now = context_.clock.Now();
    panels_[4]->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    panels_[5]->setText(now.time().toString(QStringLiteral("HH:mm")));
    const KeyboardLockState locks = ReadKeyboardLockState();
    // Like the indicators of a status bar: the text is greyed while off.
    panels_[2]->setEnabled(locks.known && locks.capsLock);
    panels_[3]->setEnabled(locks.known && locks.numLock);
}

bool MDIMenuPrincipal::Start(const QString& commandLine)
{
    try {
        setWindowTitle(windowTitle() + QStringLiteral(" Versión ") + context_.version.Text());
        context_.mainWindowTitle = windowTitle();
        helpFile_ = EnsureTrailingBackslash(context_.programFolder) + QStringLiteral("QORV.HLP");
        RunStartup(context_, commandLine);
        panels_[0]->setText(QStringLiteral("Empresa: ") + context_.companyName);
        panels_[1]->setText(QStringLiteral("Usuario: "));
    } catch (const AppError& error) {
        context_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Formulario de Ganancias"),
                                StartupFailureText(error.number, error.description));
        return false;
    }
    EnableMainMenu(true);
    return true;
}

void MDIMenuPrincipal::EnableMainMenu(bool enabled)
{
    mnuFX_->menuAction()->setEnabled(enabled);
    mnuFX_->setEnabled(enabled);
}

void MDIMenuPrincipal::SetWindowOpener(int menuIndex, std::function<void()> opener)
{
    openers_.insert(menuIndex, std::move(opener));
}

void MDIMenuPrincipal::HideLogo()
{
    picture1_->hide();
}

void MDIMenuPrincipal::OnMenuItem(int index)
{
    switch (index) {
    case 11:
        if (LoadGeneralParameters(context_) != 0)
            return;
        break;
    case 21:
        context_.runOptions.mode = 2;
        break;
    case 31:
        context_.runOptions.mode = 1;
        break;
    case 91:
        // Ends at once: no question and no exit guard.
        QCoreApplication::exit(0);
        return;
    default:
        return;
    }
    const auto opener = openers_.value(index);
    if (!opener)
        return;
    HideLogo();
    try {
        opener();
    } catch (const AppError& error) {
        // An error raised while showing the print-range dialog is ignored;
        // the parameters window reports its own.
        if (index == 11)
            context_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                    QStringLiteral("%1 : %2").arg(error.number).arg(error.description));
    }
}

int MDIMenuPrincipal::LoadedWindowCount() const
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

bool MDIMenuPrincipal::UserMayClose()
{
    if (LoadedWindowCount() <= 1)
        return true;
    context_.ui.ShowMessage(MessageIcon::Information, windowTitle(),
                            QStringLiteral("Hay Formularios o Procesos ejecutándose. Cierre los Formularios o "
                                           "termine los Procesos antes de salir del sistema."));
    activateWindow();
    return false;
}

void MDIMenuPrincipal::closeEvent(QCloseEvent* event)
{
    // Only a close asked for by the user is guarded.
    if (event->spontaneous() && !UserMayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

bool MDIMenuPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+F4 closes the working window in front as its close box does,
    // wherever the focus is inside this window. It is taken before any
    // shortcut: a maximised child window's own menu holds the same key,
    // and two owners of one key would leave it doing nothing.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::ControlModifier && widget
            && widget->window() == this) {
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

void MDIMenuPrincipal::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceLogo();
    QCoreApplication::processEvents();
}

void MDIMenuPrincipal::PlaceLogo()
{
    const int left = (width() - picture2_->width()) / 2;
    const int top = (height() - picture2_->height()) / 2 - 2 * statusBar()->height();
    const QPoint inPanel = picture1_->mapFrom(this, QPoint(left, top));
    picture2_->move(inPanel.x(), qMax(0, inPanel.y()));
}

void MDIMenuPrincipal::ShowHelp()
{
    // The help file keeps its registered name; where it is missing, the
    // document of the same name in HTML form is opened instead, beside the
    // program or where the installed package keeps it.
    QString path = QDir::toNativeSeparators(FindHelpFile(NativePath(helpFile_)));
    if (path.isEmpty()) {
        path = NativePath(helpFile_);
        context_.ui.ShowMessage(MessageIcon::Information, windowTitle(),
                                QStringLiteral("No se encuentra el archivo de ayuda:\n%1").arg(path));
        return;
    }
    auto noViewer = [this, path] {
        context_.ui.ShowMessage(MessageIcon::Information, windowTitle(),
                                QStringLiteral("No hay un navegador ni un visor de ayuda que pueda abrir la ayuda. "
                                               "Puede abrirla con cualquier navegador:\n%1")
                                    .arg(path));
    };
    if (helpLauncher_.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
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
    launcher->start(helpLauncher_, {path});
}
