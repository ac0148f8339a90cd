/*
 * Checks the layout and answers of the progress window that long runs show. The fixture builds one
 * ProgressDialog over a RecordingUserInterface. Each test calls Display with an action, a text and
 * a title, which returns 0. Sizes are checked both in twips, through SizeTwips, and in pixels,
 * through the dialog's twips-per-pixel ratios. The tests cover the smallest window, the cancel
 * layout, updates to an open or closed window, room reserved for a run's longest text, and the
 * Cancel answer, which lasts only until the next Show.
 */
#include "ui/ProgressDialog.h"

#include "engine/run/F1357Export.h"
#include "printing/PrintDriver.h"
#include "support/RecordingUserInterface.h"
#include "support/WindowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class ProgressDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    QLabel* Label() { return wait.findChild<QLabel*>(QStringLiteral("LblWait")); }
    QPushButton* Cancel() { return wait.findChild<QPushButton*>(QStringLiteral("CmdWait2")); }
    // Converts twips to whole pixels, as the dialog does. For example, at 15 twips per pixel, 3000
    // twips gives 200 px.
    int Px(int twips) const { return qRound(twips / wait.TwipsPerPixelX()); }

    RecordingUserInterface ui;
    // Declared after ui, so ui is already built when the dialog takes it: members are constructed
    // in declaration order.
    ProgressDialog wait{ui};
};

TEST_F(ProgressDialogTest, AShortMessageAloneGivesTheSmallestWindowWithTheLabelInItsMiddle)
{
    ASSERT_EQ(wait.Display(ProgressAction::ShowMessageOnly, QStringLiteral("Un momento"), QStringLiteral("Listado")),
              0);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Listado"));
    // 3000 by 1500 twips is the floor; a short text alone never goes below it.
    EXPECT_EQ(wait.SizeTwips(), QSize(3000, 1500));
    EXPECT_EQ(wait.size(), QSize(Px(3000), Px(1500)));
    EXPECT_EQ(wait.Message(), QStringLiteral("Un momento"));
    // A tolerance of one pixel allows for rounding when an odd width is halved.
    EXPECT_NEAR(Label()->geometry().center().x(), wait.rect().center().x(), 1);
    EXPECT_NEAR(Label()->geometry().center().y(), wait.rect().center().y(), 1);
    EXPECT_FALSE(Cancel()->isVisible());
    EXPECT_TRUE(SaveScreenshot(&wait, QStringLiteral("FrmWait-mensaje.png")));
}

TEST_F(ProgressDialogTest, TheProgressLayoutHasTheCancelButtonBelowTheLabel)
{
    ASSERT_EQ(wait.Display(ProgressAction::ShowWithCancel, PrintingProgressText(), QStringLiteral("Imprimiendo")), 0);
    const QSize label(qRound(Label()->width() * wait.TwipsPerPixelX()),
                      qRound(Label()->height() * wait.TwipsPerPixelY()));
    const int buttonHeight = qRound(Cancel()->height() * wait.TwipsPerPixelY());
    // Width is 390 twips of margin plus the label; height is 675, plus the label, plus a 150 gap,
    // plus the button. Each is held at the floor. For example, a 2800 by 400 twip label and a 400
    // twip button give max(3000, 3190) = 3190 by max(1500, 1625) = 1625.
    EXPECT_EQ(wait.SizeTwips(),
              QSize(std::max(3000, 390 + label.width()), std::max(1500, 675 + label.height() + 150 + buttonHeight)));
    // The blanks around the first text make the window wider than the minimum.
    EXPECT_GT(wait.SizeTwips().width(), 3000);
    EXPECT_EQ(Label()->y(), Px(150));
    EXPECT_NEAR(Label()->geometry().center().x(), wait.rect().center().x(), 1);
    EXPECT_TRUE(Cancel()->isVisible());
    // The button sits the same 150 twips below the label that the label sits below the top.
    EXPECT_EQ(Cancel()->y(), Label()->y() + Label()->height() + Px(150));
    EXPECT_NEAR(Cancel()->geometry().center().x(), wait.rect().center().x(), 1);
    EXPECT_LE(Cancel()->geometry().bottom(), wait.height());
    EXPECT_EQ(wait.Answer(), ProgressAnswer::None);
    EXPECT_TRUE(SaveScreenshot(&wait, QStringLiteral("FrmWait-imprimiendo.png")));
}

TEST_F(ProgressDialogTest, SevenButtonsOfWhichOnlyCancelShows)
{
    wait.Display(ProgressAction::ShowWithCancel, QStringLiteral("Procesando"), QStringLiteral("Imprimiendo"));
    // Captions in answer order: the answer numbered n has button CmdWaitn, and its caption is
    // captions[n - 1]. So Cancel is 2, which is the CmdWait2 that Cancel() looks up.
    const char* captions[] = {"&Aceptar", "&Cancelar", "An&ular", "&Reintentar", "&Ignorar", "&Si", "&No"};
    for (int number = 1; number <= 7; ++number) {
        const auto answer = static_cast<ProgressAnswer>(number);
        QPushButton* button = wait.AnswerButton(answer);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QStringLiteral("CmdWait%1").arg(number));
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[number - 1]));
        EXPECT_EQ(button->isVisible(), answer == ProgressAnswer::Cancel) << number;
    }
}

TEST_F(ProgressDialogTest, AnUpdateWhileClosedShowsTheCancelLayout)
{
    // An update to a window that is not open shows it with the cancel layout, as ShowWithCancel
    // would.
    ASSERT_EQ(wait.Display(ProgressAction::UpdateOrShowWithCancel, QStringLiteral("Página  1 de  3\nCopia 1 de 1"),
                           QStringLiteral("Imprimiendo")),
              0);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_TRUE(Cancel()->isVisible());
    EXPECT_EQ(wait.Message(), QStringLiteral("Página  1 de  3\nCopia 1 de 1"));
    EXPECT_EQ(wait.Title(), QStringLiteral("Imprimiendo"));

    wait.Display(ProgressAction::Close, QString(), QString());
    ASSERT_EQ(
        wait.Display(ProgressAction::UpdateOrShowMessageOnly, QStringLiteral("Un momento"), QStringLiteral("Listado")),
        0);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(Cancel()->isVisible());
    EXPECT_EQ(wait.SizeTwips(), QSize(3000, 1500));
}

TEST_F(ProgressDialogTest, AnUpdateThatFitsChangesOnlyTheText)
{
    wait.Display(ProgressAction::ShowWithCancel, QStringLiteral("Página  1 de  3"), QStringLiteral("Imprimiendo"));
    const QSize size = wait.size();
    const QPoint corner = Label()->pos();
    const QPoint place = wait.pos();
    wait.Display(ProgressAction::UpdateOrShowWithCancel, QStringLiteral("Página  2 de  3"), QStringLiteral("Otro"));
    // The label may hold no-break spaces where the text had spaces, so they are turned back into
    // spaces before comparing.
    EXPECT_EQ(Label()->text().replace(QChar(0x00A0), QLatin1Char(' ')), QStringLiteral("Página  2 de  3"));
    EXPECT_EQ(wait.size(), size);
    EXPECT_EQ(wait.pos(), place);
    EXPECT_EQ(Label()->pos(), corner);
    // An update keeps the title it was shown with and ignores the new one ("Otro").
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Imprimiendo"));
}

TEST_F(ProgressDialogTest, ALongerUpdateWidensTheWindowAroundItsCentreAndNeverNarrowsIt)
{
    wait.Display(ProgressAction::ShowWithCancel, QStringLiteral("Corto"), QStringLiteral("Imprimiendo"));
    const QRect before = wait.geometry();
    const int labelTop = Label()->y();
    const QString longer = QStringLiteral("Un texto bastante más largo que el primero de todos");
    wait.Display(ProgressAction::UpdateOrShowWithCancel, longer, QStringLiteral("Imprimiendo"));
    EXPECT_GE(Label()->width(), Label()->fontMetrics().horizontalAdvance(longer));
    EXPECT_GE(Label()->x(), 0);
    EXPECT_LE(Label()->geometry().right(), wait.rect().right());
    EXPECT_GT(wait.width(), before.width());
    EXPECT_EQ(wait.height(), before.height());
    // The extra width is split between the two sides, so the centre stays within a pixel of where
    // it was.
    EXPECT_NEAR(wait.geometry().center().x(), before.center().x(), 1);
    EXPECT_EQ(Label()->y(), labelTop);
    EXPECT_NEAR(Cancel()->geometry().center().x(), wait.rect().center().x(), 1);
    // SizeTwips follows the new pixel width, so later layout sums start from the widened size.
    EXPECT_EQ(wait.SizeTwips().width(), qRound(wait.width() * wait.TwipsPerPixelX()));

    const int widened = wait.width();
    wait.Display(ProgressAction::UpdateOrShowWithCancel, QStringLiteral("Corto"), QStringLiteral("Imprimiendo"));
    // Going back to the short text keeps the widened width; the window does not shrink between
    // counts.
    EXPECT_EQ(wait.width(), widened);
}

// The counters of the long runs, from their first text to the last, on a
// company of 7,150 employees: each text is shown whole and so is the title.
struct CounterCase {
    const char* name;
    QString title;
    // Builds the run's progress text for a given employee number; the total is fixed inside each
    // lambda.
    std::function<QString(int)> text;
};

class ProgressCounters : public ProgressDialogTest, public ::testing::WithParamInterface<CounterCase> {
protected:
    // The widest line of the label as it is shown.
    int TextWidth() const
    {
        QLabel* label = wait.findChild<QLabel*>(QStringLiteral("LblWait"));
        // Lines are measured one by one because the label splits its text at each newline; the
        // widest line is what must fit.
        int widest = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        return widest;
    }
    void ExpectWhole(int employee)
    {
        const QString text = GetParam().text(employee);
        EXPECT_EQ(Label()->text().replace(QChar(0x00A0), QLatin1Char(' ')), text);
        EXPECT_GE(Label()->width(), TextWidth()) << text.toStdString();
        EXPECT_GE(Label()->x(), 0) << text.toStdString();
        EXPECT_LE(Label()->geometry().right(), wait.rect().right()) << text.toStdString();
        // The window must also be wide enough for the whole title, not just the label.
        EXPECT_GE(wait.width(), wait.fontMetrics().horizontalAdvance(GetParam().title)) << text.toStdString();
    }
};

TEST_P(ProgressCounters, EveryTextAndTheTitleAreShownWhole)
{
    constexpr int kEmployees = 7150;
    const CounterCase& c = GetParam();
    wait.Display(ProgressAction::ShowWithCancel, c.text(1), c.title);
    ExpectWhole(1);
    // The counts cross each change in digit length, 9 to 10 and 99 onward, up to the last
    // employee, where a wider counter could push the text past the window.
    for (int employee : {9, 10, 99, 715, 2769, 7149, kEmployees}) {
        wait.Display(ProgressAction::UpdateOrShowWithCancel, c.text(employee), c.title);
        ExpectWhole(employee);
    }
}

TEST_P(ProgressCounters, RoomReservedForTheTotalKeepsTheWindowStillWhileItCounts)
{
    constexpr int kEmployees = 7150;
    const CounterCase& c = GetParam();
    // Room is reserved for the final, widest text before the window is shown, so no update during
    // the run has to resize or move it.
    wait.ReserveRoomFor(c.text(kEmployees));
    wait.Display(ProgressAction::ShowWithCancel, c.text(1), c.title);
    const QRect shown = wait.geometry();
    for (int employee : {9, 10, 99, 715, 2769, 7149, kEmployees}) {
        wait.Display(ProgressAction::UpdateOrShowWithCancel, c.text(employee), c.title);
        ExpectWhole(employee);
        EXPECT_EQ(wait.geometry(), shown) << employee;
    }
    // The room is the run's: the next notice is sized for its own text.
    wait.Display(ProgressAction::Close, QString(), QString());
    wait.Display(ProgressAction::ShowMessageOnly, QStringLiteral("Un momento"), QStringLiteral("Listado"));
    // After Close, the reserved room no longer applies: a message alone gets the 3000 by 1500 twip
    // floor again.
    EXPECT_EQ(wait.SizeTwips(), QSize(3000, 1500));
}

INSTANTIATE_TEST_SUITE_P(
    LongRuns, ProgressCounters,
    ::testing::Values(
        CounterCase{"F1357", QStringLiteral("Archivo F.1357"), [](int n) { return ExportProgressText(n, 7150); }},
        CounterCase{"EmployeePdfs", EmployeeExportTitle(), [](int n) { return EmployeeExportProgressText(n, 7150); }},
        CounterCase{"Printing", QStringLiteral("Imprimiendo"), [](int n) { return PrintProgressText(n, 7150, 1, 2); }}),
    [](const ::testing::TestParamInfo<CounterCase>& param) { return std::string(param.param.name); });

TEST_F(ProgressDialogTest, CancelOnlySetsTheAnswerUntilTheNextDisplay)
{
    wait.Display(ProgressAction::ShowWithCancel, QStringLiteral("Procesando"), QStringLiteral("Imprimiendo"));
    // Clicking Cancel only records the answer; the run keeps its window open and reads the answer
    // itself.
    QTest::mouseClick(Cancel(), Qt::LeftButton);
    EXPECT_EQ(wait.Answer(), ProgressAnswer::Cancel);
    EXPECT_TRUE(wait.isVisible());
    // The user cannot close it either.
    wait.close();
    QTest::keyClick(&wait, Qt::Key_Escape);
    // Neither close() nor Escape hides the window while a run owns it.
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.Answer(), ProgressAnswer::Cancel);
    wait.Display(ProgressAction::UpdateOrShowWithCancel, QStringLiteral("Página  2 de  3"),
                 QStringLiteral("Imprimiendo"));
    // An update keeps the Cancel answer, so the run can still see it on its next check.
    EXPECT_EQ(wait.Answer(), ProgressAnswer::Cancel);
    wait.Display(ProgressAction::ShowWithCancel, QStringLiteral("Procesando"), QStringLiteral("Imprimiendo"));
    // A fresh Show clears the answer back to None.
    EXPECT_EQ(wait.Answer(), ProgressAnswer::None);
}

TEST_F(ProgressDialogTest, AnyOtherFunctionClosesTheWindowAndClearsTheAnswer)
{
    // Each of these numbers, passed as an action, closes the window, clears a pending Cancel and
    // still returns 0.
    for (qint16 func : {qint16(0), qint16(1), qint16(100), qint16(77)}) {
        wait.Display(ProgressAction::ShowWithCancel, QStringLiteral("Procesando"), QStringLiteral("Imprimiendo"));
        wait.SetAnswer(ProgressAnswer::Cancel);
        EXPECT_EQ(wait.Display(static_cast<ProgressAction>(func), QString(), QString()), 0);
        EXPECT_FALSE(wait.isVisible()) << func;
        EXPECT_EQ(wait.Answer(), ProgressAnswer::None) << func;
    }
    // None of these actions sends a message to the user interface.
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
