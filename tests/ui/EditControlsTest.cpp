/*
 * Drives the amount and date edit controls and PrepareWindow through real Qt widgets inside Google
 * Test, typing keys with QTest and checking the shown text, the parsed values and the errors
 * raised. The fixture creates one QApplication for the whole suite, and only if none exists yet,
 * because no widget can be built without one.
 */
#include "ui/EditControls.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "ui/PrepareWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class EditControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp) {
            // argc and argv are static because QApplication keeps references to them for as long
            // as it lives, and locals would dangle once SetUpTestSuite returns.
            static int argc = 1;
            static char name[] = "edit_controls_test";
            static char* argv[] = {name, nullptr};
            // The application is never deleted, so it outlives every test of the suite.
            new QApplication(argc, argv);
        }
    }
};

TEST_F(EditControlsTest, AmountFieldTakesTheRegionalSeparators)
{
    AmountEdit amount;
    amount.SetSeparators(QStringLiteral(","), QStringLiteral("."));
    // With ',' as the decimal separator, typing '1234,567' has its third decimal refused, which
    // leaves '1234,56' and a value of 1234.56.
    QTest::keyClicks(&amount, QStringLiteral("1234,567"));
    EXPECT_EQ(amount.text(), QStringLiteral("1234,56")); // two decimals at most
    EXPECT_DOUBLE_EQ(amount.Value(), 1234.56);
    amount.clear();
    // The letter and the minus that comes after digits are both refused, so only '123' remains.
    QTest::keyClicks(&amount, QStringLiteral("12a-3"));
    EXPECT_EQ(amount.text(), QStringLiteral("123"));
    amount.clear();
    // An empty field reads as 0 rather than raising an error.
    EXPECT_DOUBLE_EQ(amount.Value(), 0);
    // SetValue formats with two decimals and the separators set above: -1500.5 becomes '-1500,50',
    // with no thousands separator shown.
    amount.SetValue(-1500.5);
    EXPECT_EQ(amount.text(), QStringLiteral("-1500,50"));
    EXPECT_DOUBLE_EQ(amount.Value(), -1500.5);
    amount.setText(QStringLiteral("-"));
    // A lone minus sign is not a number, so Value throws AppError instead of returning 0.
    EXPECT_THROW(amount.Value(), AppError);
}

TEST_F(EditControlsTest, DateFieldReadsTwoDigitParts)
{
    DateEdit date;
    date.SetDate(QDate(2015, 6, 30));
    // The date is shown as dd/MM/yy.
    EXPECT_EQ(date.text(), QStringLiteral("30/06/15"));
    EXPECT_EQ(date.Date(), QDate(2015, 6, 30));
    date.setText(QStringLiteral("31/12/99"));
    // A two-digit year of 99 is read as 1999.
    EXPECT_EQ(date.Date(), QDate(1999, 12, 31));
    // 31 February is no date at all, so Date() is invalid and the field is neither empty nor
    // valid.
    date.setText(QStringLiteral("31/02/15"));
    EXPECT_FALSE(date.Date().isValid());
    EXPECT_FALSE(date.IsEmptyOrValid());
    date.SetDate(QDate());
    EXPECT_TRUE(date.IsEmptyOrValid());
}

TEST_F(EditControlsTest, PrepareWindowCentresAndSetsFormats)
{
    RegionalSettings regional;
    QMdiArea area;
    area.resize(1000, 700);
    auto* window = new QWidget;
    window->resize(400, 300);
    auto* label = new QLabel(QStringLiteral("Importe"), window);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto* amount = new AmountEdit(window);
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->resize(400, 300);
    area.show();

    // PrepareWindow is expected to clear the bold from labels, copy the regional separators into
    // each AmountEdit, and centre the subwindow in the area's viewport.
    PrepareWindow(regional, window);
    EXPECT_FALSE(label->font().bold());
    EXPECT_EQ(amount->DecimalSeparator(), regional.decimalSeparator);
    EXPECT_EQ(amount->ThousandsSeparator(), regional.thousandsSeparator);
    const QSize client = area.viewport()->size();
    // For a viewport W wide and a 400-wide subwindow, x must be (W - 400) / 2, using integer
    // division.
    EXPECT_EQ(sub->x(), (client.width() - sub->width()) / 2);
    EXPECT_EQ(sub->y(), (client.height() - sub->height()) / 2);
}

} // namespace
