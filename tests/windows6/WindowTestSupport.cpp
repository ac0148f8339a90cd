/*
 * Helpers for window tests: one QApplication set up under a Spanish (Argentina) locale, synthetic
 * typing, flushing of deferred deletions, a focus query, a layout check and optional screenshots.
 * The other helpers assume an application object exists, so EnsureSpanishApplication runs first.
 * LayoutProblems walks every visible descendant and reports clipped captions and overlapping
 * siblings.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QWidget>

void EnsureSpanishApplication()
{
    // Returning early keeps to one application per process and leaves the locale variables alone
    // once they may already have been read.
    if (qApp)
        return;
    // Read by QLocale::system() the first time it is asked for.
    qputenv("LC_ALL", "es_AR.UTF-8");
    qputenv("LANG", "es_AR.UTF-8");
    // These are static because QApplication requires argc and argv to stay valid for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "windows6_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The key code is the upper-case code point, so 'a' gives 0x41, which is Qt::Key_A; the
        // event text keeps the original case.
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void DeletePendingWindows()
{
    // Deferred deletions are sent explicitly so that windows closed with deleteLater are really
    // gone before the test continues.
    QApplication::processEvents();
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
        // Hidden widgets and menus are skipped, both in the size checks and as the first widget of
        // an overlap pair.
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
        // Starting just after w's own index compares each pair once: for siblings [a, b, c], a is
        // checked against b and c, then b against c.
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            QWidget* other = siblings[i];
            if (!other->isVisible() || other->isWindow() || w->isWindow() || other->inherits("QMenu"))
                continue;
            if (w->geometry().intersects(other->geometry()))
                problems << QStringLiteral("overlap: %1 / %2").arg(describe(w), describe(other));
        }
    }
    // An empty list joins to an empty string, which means no problems.
    return problems.join(QLatin1Char('\n'));
}

bool SaveScreenshot(QWidget* widget, const QString& fileName)
{
    const QString directory = qEnvironmentVariable("GANANCIAS_SCREENSHOT_DIR");
    // With no directory set, screenshots are off, and that counts as success.
    if (directory.isEmpty())
        return true;
    QDir().mkpath(directory);
    return widget->grab().save(QDir(directory).filePath(fileName));
}
