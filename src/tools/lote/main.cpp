#include "core/AllocatorTuning.h"
#include "core/Clock.h"
#include "core/ConsoleUserInterface.h"
#include "core/OutputFile.h"
#include "tools/lote/HeadlessRun.h"

#include <QGuiApplication>

namespace {

QtMessageHandler defaultHandler = nullptr;

// A run without a desktop session has no runtime folder; Qt's note about it
// says nothing to whoever reads the run's messages.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    // The export lock stands on its file, created exclusively; the system
    // lock Qt adds on it is a second guard whose absence (a file system
    // without locks) is no fault of the run's.
    if (message.startsWith(QLatin1String("setNativeLocks failed")))
        return;
    if (defaultHandler)
        defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    TuneAllocatorForPageDrawing();
    // The pages are drawn with fonts but never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(FilterQtMessages);
    QGuiApplication app(argc, argv);
    // Stopped by the user or the system: no output is left half-written
    // under its name, and none of its temporary files is left behind.
    InstallOutputCleanupOnSignals(QByteArrayLiteral(
        "ganancias-lote: interrumpido por una señal. No se escribió ningún archivo; los anteriores quedan como "
        "estaban.\n"));
    ConsoleUserInterface ui;
    SystemClock clock;
    return HeadlessMain(app.arguments().mid(1), ui, clock, QCoreApplication::applicationDirPath());
}
