/*
 * Writes the headless run's messages and gathered warnings to standard error, counts each call in
 * messageCount, and flushes both standard streams when the program is told to end.
 */
#include "core/ConsoleUserInterface.h"

#include <cstdio>

MessageAnswer ConsoleUserInterface::ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                                                MessageButtons)
{
    // The count covers messages with any icon, and the gathered-warnings calls below add to it as
    // well.
    ++messageCount;
    const char* kind = "";
    switch (icon) {
    case MessageIcon::Critical:
        kind = "[error] ";
        break;
    case MessageIcon::Warning:
        kind = "[advertencia] ";
        break;
    case MessageIcon::Information:
        kind = "[información] ";
        break;
    default:
        break;
    }
    QString body = text;
    // CRLF becomes LF, so texts written with Windows line ends print without stray carriage
    // returns.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The title and body go out in the local 8-bit encoding, and a blank line follows each
    // message.
    std::fprintf(stderr, "%s%s\n%s\n\n", kind, title.toLocal8Bit().constData(), body.toLocal8Bit().constData());
    std::fflush(stderr);
    // The buttons are ignored, and every message is answered with Ok.
    return MessageAnswer::Ok;
}

void ConsoleUserInterface::ShowGatheredWarnings(const QString& title, const QStringList& lines)
{
    ++messageCount;
    std::fprintf(stderr, "[advertencia] %s\n", title.toLocal8Bit().constData());
    for (const QString& line : lines)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

void ConsoleUserInterface::EndProgram(int)
{
    // Flushing is the whole job here; the status is not used.
    std::fflush(stdout);
    std::fflush(stderr);
}
