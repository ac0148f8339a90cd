#include "ui/QtUserInterface.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class QtUserInterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp) {
            static int argc = 1;
            static char name[] = "qt_user_interface_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    // Shows a message and reads where its box stood while it was open.
    QRect BoxGeometry(QtUserInterface& ui)
    {
        QRect geometry;
        QTimer::singleShot(0, [&geometry] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            geometry = box->frameGeometry();
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().first()->click();
        });
        ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Formulario de Ganancias"),
                       QStringLiteral("Programa inicializado incorrectamente.\r\nError 53 - No se encuentra el archivo "
                                      "de configuración."),
                       MessageButtons::Ok);
        return geometry;
    }
};

// The start-up's messages come before the main window is shown: they stand
// in the middle of the screen, where the maximised window opens, not at the
// top left where a window without a place yet would put them.
TEST_F(QtUserInterfaceTest, StartupMessagesAreCentredWhereTheMainWindowOpens)
{
    QMainWindow mainWindow;
    QtUserInterface ui;
    ui.SetParentWindow(&mainWindow);
    const QRect box = BoxGeometry(ui);
    ASSERT_TRUE(box.isValid());
    const QPoint screenCentre = mainWindow.screen()->availableGeometry().center();
    EXPECT_LE((box.center() - screenCentre).manhattanLength(), 4)
        << "box centre " << box.center().x() << "," << box.center().y() << "; screen centre " << screenCentre.x() << ","
        << screenCentre.y();
}

TEST_F(QtUserInterfaceTest, MessagesOfAShownWindowAreCentredOnIt)
{
    QMainWindow mainWindow;
    mainWindow.setGeometry(60, 40, 500, 400);
    mainWindow.show();
    ASSERT_TRUE(mainWindow.isVisible());
    QtUserInterface ui;
    ui.SetParentWindow(&mainWindow);
    const QRect box = BoxGeometry(ui);
    ASSERT_TRUE(box.isValid());
    EXPECT_LE((box.center() - mainWindow.frameGeometry().center()).manhattanLength(), 4);
}

// Every hourglass taken is given back once; one given back too many does not
// take away another's.
TEST_F(QtUserInterfaceTest, TheHourglassIsAStack)
{
    QtUserInterface ui;
    ui.SetBusy(true);
    ui.SetBusy(true);
    ui.SetBusy(false);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

// The end of the program asked for from inside a modal loop (a message box,
// a dialog): every loop ends, the process goes on to main()'s return with
// the status, so that what is open on the way is closed.
TEST_F(QtUserInterfaceTest, EndingTheProgramStopsEveryLoopAndKeepsTheStatusForMain)
{
    QtUserInterface ui;
    bool innerLoopEnded = false;
    QTimer::singleShot(0, [&] {
        QEventLoop modal;
        QTimer::singleShot(0, [&ui] { ui.EndProgram(3); });
        modal.exec();
        innerLoopEnded = true;
    });
    const int status = QCoreApplication::exec();

    EXPECT_TRUE(innerLoopEnded);
    EXPECT_EQ(status, 3);
    ASSERT_TRUE(ui.RequestedEnd().has_value());
    EXPECT_EQ(*ui.RequestedEnd(), 3);
}

// The first status asked for is the one main() returns.
TEST_F(QtUserInterfaceTest, TheFirstEndAskedForIsTheStatus)
{
    QtUserInterface ui;
    EXPECT_FALSE(ui.RequestedEnd().has_value());
    QTimer::singleShot(0, [&ui] {
        ui.EndProgram(1);
        ui.EndProgram(2);
    });
    QCoreApplication::exec();
    EXPECT_EQ(ui.RequestedEnd().value_or(0), 1);
}

} // namespace
