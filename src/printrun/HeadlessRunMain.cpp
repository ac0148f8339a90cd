#include "app/Clock.h"
#include "app/ConsoleUserInterface.h"
#include "printrun/HeadlessRun.h"

#include <QGuiApplication>

namespace {

QtMessageHandler defaultHandler = nullptr;

// A run without a desktop session has no runtime folder; Qt's note about it
// says nothing to whoever reads the run's messages.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (defaultHandler)
        defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // The pages are drawn with fonts but never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(FilterQtMessages);
    QGuiApplication app(argc, argv);
    ConsoleUserInterface ui;
    SystemClock clock;
    return HeadlessMain(app.arguments().mid(1), ui, clock, QCoreApplication::applicationDirPath());
}
