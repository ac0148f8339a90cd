/*
 * Helpers for the window tests, all working on the one QApplication that EnsureSpanishApplication
 * creates. They cover synthetic typing through key events, flushing deferred deletions, the
 * focused control's name, a layout check, a verified screenshot, and driving a modal dialog from
 * timers. WithModalDialog depends on the dialog's own event loop: its timers fire inside open()
 * while the dialog runs, which is how user() acts before open() returns.
 */
#include "support/WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void EnsureSpanishApplication()
{
    // Only the first call builds the application, so later calls keep the locale the first one
    // set.
    if (qApp)
        return;
    // Read by QLocale::system() the first time it is asked for.
    qputenv("LC_ALL", "es_AR.UTF-8");
    qputenv("LANG", "es_AR.UTF-8");
    // argc and argv are static because QApplication keeps references to them for its whole life.
    // The application is not deleted here.
    static int argc = 1;
    static char name[] = "windows6_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The key code is the upper-case Unicode value, as a letter key reports it, and a space
        // maps to Key_Space. The event text carries the character as typed, so á is sent as key Á
        // with text á.
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void DeletePendingWindows()
{
    QApplication::processEvents();
    // sendPostedEvents with DeferredDelete carries out the pending deleteLater requests, which
    // processEvents alone leaves pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString FocusedName()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

QString LayoutProblems(QWidget* window)
{
    QStringList problems;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Hidden widgets and menus are skipped for both the size check and the overlap check.
        if (!w->isVisible() || w->inherits("QMenu"))
            continue;
        auto describe = [](QWidget* x) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(x))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(x))
                text = button->text();
            else if (auto* box = qobject_cast<QGroupBox*>(x))
                text = box->title();
            return QStringLiteral("%1 \"%2\"").arg(x->objectName(), text);
        };
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A word-wrapped label is cut when its height is less than its width needs. Any other
            // non-empty label is cut when it is narrower than its size hint; a width of 80 against
            // a hint of 95 reports "cut: name "text" (80 < 95)".
            if (label->wordWrap()) {
                if (label->height() < label->heightForWidth(label->width()))
                    problems << QStringLiteral("cut vertically: ") + describe(w);
            } else if (!label->text().isEmpty() && label->width() < label->sizeHint().width()) {
                problems << QStringLiteral("cut: %1 (%2 < %3)")
                                .arg(describe(w))
                                .arg(label->width())
                                .arg(label->sizeHint().width());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Buttons and group boxes are measured against their minimum size hint, not the
            // preferred one.
            if (button->width() < button->minimumSizeHint().width())
                problems << QStringLiteral("cut: ") + describe(w);
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->width() < box->minimumSizeHint().width())
                problems << QStringLiteral("cut: ") + describe(w);
        }
        // Overlap with a later visible sibling.
        QWidget* parent = w->parentWidget();
        if (!parent)
            continue;
        const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Each widget is compared only with the siblings after it in child order, so an
        // overlapping pair is reported once. Windows among the children are skipped.
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            QWidget* other = siblings[i];
            if (!other->isVisible() || other->isWindow() || w->isWindow() || other->inherits("QMenu"))
                continue;
            // Both geometries are in the parent's coordinates, so siblings compare directly.
            if (w->geometry().intersects(other->geometry()))
                problems << QStringLiteral("overlap: %1 / %2").arg(describe(w), describe(other));
        }
    }
    // One problem per line. The result is empty when there are none, so a test can compare it with
    // an empty string.
    return problems.join(QLatin1Char('\n'));
}

::testing::AssertionResult SaveScreenshot(QWidget* widget, const QString& fileName)
{
    if (!widget)
        return ::testing::AssertionFailure() << "no window to take a picture of";
    const std::string name = fileName.toStdString();
    if (!widget->isVisible())
        return ::testing::AssertionFailure() << name << ": the window is not shown";
    const QImage picture = widget->grab().toImage();
    if (picture.isNull() || picture.width() < 2 || picture.height() < 2)
        return ::testing::AssertionFailure() << name << ": the picture is empty";
    // A picture whose pixels all equal the top-left one counts as unpainted. The scan stops at the
    // first pixel that differs.
    const QRgb first = picture.pixel(0, 0);
    bool painted = false;
    for (int y = 0; y < picture.height() && !painted; ++y) {
        for (int x = 0; x < picture.width() && !painted; ++x)
            painted = picture.pixel(x, y) != first;
    }
    if (!painted)
        return ::testing::AssertionFailure() << name << ": the picture is of one colour, nothing was painted";

    QString directory = qEnvironmentVariable("GANANCIAS_SCREENSHOT_DIR");
    if (directory.isEmpty())
        directory = QDir::current().filePath(QStringLiteral("screenshots"));
    const QString path = QDir(directory).filePath(fileName);
    if (!QDir().mkpath(directory) || !picture.save(path))
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    // Reads the file back and compares only its size, to confirm that a whole image was written.
    if (QImage(path).size() != picture.size())
        return ::testing::AssertionFailure() << path.toStdString() << " does not read back as the picture";
    return ::testing::AssertionSuccess();
}

void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget* dialog)>& user,
                     int closeAfterMs)
{
    // Timers owned by this object die with it, so none fires after return.
    QObject scope;
    // The QPointer becomes null if the dialog is deleted, so the watchdog never touches a
    // destroyed widget.
    QPointer<QWidget> dialog;
    // A dialog deleted as it returns (a file dialog's) appeared all the same.
    bool appeared = false;
    QElapsedTimer waiting;
    waiting.start();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Started once the dialog appears. If the dialog is still shown closeAfterMs later, this
    // reports a failure and rejects it (or closes a plain widget), which ends the dialog's loop
    // and lets open() return.
    QObject::connect(&watchdog, &QTimer::timeout, &scope, [&] {
        if (!dialog || !dialog->isVisible())
            return;
        ADD_FAILURE() << "The dialog " << dialog->objectName().toStdString() << " was still open " << closeAfterMs
                      << " ms after the test played its part: closed.";
        if (auto* box = qobject_cast<QDialog*>(dialog.data()))
            box->reject();
        else
            dialog->close();
    });
    QTimer look;
    look.setInterval(10);
    // Polls every 10 ms for the active modal widget. It can only fire while open() is inside an
    // event loop, normally the dialog's own.
    QObject::connect(&look, &QTimer::timeout, &scope, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // If no dialog has appeared after closeAfterMs, this reports a failure and stops
            // polling; open() must still return on its own.
            if (waiting.elapsed() > closeAfterMs) {
                look.stop();
                ADD_FAILURE() << "No modal dialog appeared within " << closeAfterMs << " ms.";
            }
            return;
        }
        // Polling stops at the first modal widget, so user() runs exactly once, on that dialog.
        look.stop();
        dialog = modal;
        appeared = true;
        watchdog.start(closeAfterMs);
        user(modal);
    });
    look.start();
    // Blocks while the dialog's loop runs, and the timers above fire inside it.
    open();
    // Stopping both timers keeps them from firing in a later event loop before scope is destroyed.
    look.stop();
    watchdog.stop();
    // appeared stays true even when the dialog was deleted as it returned, a case that the
    // QPointer alone could not show.
    if (!appeared)
        ADD_FAILURE() << "The action opened no modal dialog.";
}
