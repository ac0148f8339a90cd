/*
 * Drives the complementary-data editor as a user would, checking what it shows and what it writes
 * to the DATOSCOM table. The fixture builds a test company with employees 0001, 0002, 0003 and
 * 0100, a code range of 0001–0003 and ordering by code. Each test then opens the editor inside a
 * shown, active QMdiArea, finds controls by object name, clicks and types into them, and reads
 * rows back with Stored and StoredRows. Open must come before any control helper, since every
 * lookup searches editor. TearDown closes a still-open editor before destroying the area. The
 * tests cover which employees the range gives, when rows are written (changing page, closing),
 * loading a stored row and its sum, the key rules of amount, CUIT and text fields, moving between
 * fields with Enter and the arrows, the decimal mark and the window's layout.
 */
#include "ui/ComplementaryDataEditor.h"

#include "engine/run/RunContext.h"
#include "support/QtPrinters.h"
#include "support/TestCompany.h"
#include "support/WindowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A record carrying only code and name; every other field keeps its default.
EmployeeRecord Employee(const QString& code, const QString& name)
{
    EmployeeRecord employee;
    employee.code = code;
    employee.name = name;
    return employee;
}

// Both the window title and the title of critical messages.
const QString kCaption = QStringLiteral("Carga de Datos Complementarios");

class ComplementaryDataEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        // 0001 has a CUIL shown in TxtDCc3, and two payroll values: 300.3 under 65 is the figure
        // LBLODEmp shows in the current year, and 45.5 under 82 the one shown in previous-year
        // mode.
        EmployeeRecord perez = Employee(QStringLiteral("0001"), QStringLiteral("PEREZ JUAN"));
        perez.cuil = QStringLiteral("20-12345678-9");
        company.AddEmployee(perez, {{65, 300.3}, {82, 45.5}});
        company.AddEmployee(Employee(QStringLiteral("0002"), QStringLiteral("GOMEZ ANA")), {{65, 0}});
        // The apostrophe in this name is used by the name-range and quoting tests.
        company.AddEmployee(Employee(QStringLiteral("0003"), QStringLiteral("LOPEZ O'BRIEN")), {{65, 10}});
        // Code 0100 lies outside the range 0001–0003, so the editor has three pages, not four.
        company.AddEmployee(Employee(QStringLiteral("0100"), QStringLiteral("ZAPATA LUIS")), {{65, 0}});
        GeneralParameters& p = company.session.generalParameters;
        p.rangeCodeFrom = QStringLiteral("0001");
        p.rangeCodeTo = QStringLiteral("0003");
        // With ordering by code the code range applies; the name-range tests switch to ByName.
        company.context.run.runOptions.sortOrder = SortOrder::ByCode;

        // A real shown and active window, because the focus checks through FocusedName only hold
        // in an active window; qWaitForWindowActive waits until it is activated.
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1280, 1000);
        mdi->show();
        mdi->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    }

    void TearDown() override
    {
        // editor is a QPointer and reads null once the widget is deleted, so tests that already
        // closed it are not closed twice.
        if (editor)
            Close();
        // The area goes after the editor's frame has been closed and deleted.
        mdi.reset();
    }

    // Opens the editor as the print-range dialog does after "&Aceptar".
    qint16 Open()
    {
        // The tests below find a QMdiSubWindow as the editor's parent widget, so Start places the
        // editor in a frame of this area.
        editor = new ComplementaryDataEditor(company.session, company.context.run.runOptions, mdi.get());
        // Counts the close notifications; the empty-range test expects none.
        editor->SetOnClosed([this] { ++closedCalls; });
        // Start gives 0 when there are employees to show and -1 for an empty range, as the tests
        // check.
        const qint16 result = editor->Start();
        // Lets pending events, such as the first field taking focus, run before the test checks
        // anything.
        QApplication::processEvents();
        return result;
    }

    void Close()
    {
        // Closing the frame as the user would; the editor saves the shown employee on this path,
        // as ClosingSavesTheShownEmployee checks.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
            frame->close();
        DeletePendingWindows();
    }

    template <typename T>
    T* Control(const QString& name)
    {
        // findChild searches all descendants; a missing name is recorded as a failure, but null is
        // still returned to the caller.
        T* control = editor->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QLineEdit* Field(const QString& name) { return Control<QLineEdit>(name); }
    QString LabelText(const QString& name) { return Control<QLabel>(name)->text(); }
    void Page(int button)
    {
        // Buttons 0 to 3 are first, previous, next and last page, matching the tooltips checked
        // below.
        QTest::mouseClick(Control<QToolButton>(QStringLiteral("CmdPage%1").arg(button)), Qt::LeftButton);
    }

    // Focuses a field, as the user entering it, and types into it.
    void Enter(const QString& field)
    {
        QLineEdit* edit = Field(field);
        // TabFocusReason makes the field react as when entered by keyboard, which selects its
        // whole text; ASSERT here ends only this helper.
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(FocusedName(), field);
    }
    void Type(const QString& field, const QString& keys)
    {
        Enter(field);
        TypeText(Field(field), keys);
    }
    // Sent to whatever holds focus, so the checks follow the editor's own focus moves.
    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // A column of the DATOSCOM row of an employee; invalid when there is no row.
    QVariant Stored(const QString& code, int ea, const QString& column)
    {
        QSqlQuery query(company.session.payrollDatabase.Database());
        // The column name is written into the SQL text, since placeholders bind only values;
        // employee and year are bound.
        query.prepare(QStringLiteral("SELECT %1 FROM DATOSCOM WHERE EMPLEADO = ? AND EA = ?").arg(column));
        query.addBindValue(code);
        query.addBindValue(ea);
        EXPECT_TRUE(query.exec());
        // An invalid QVariant stands for "no row", apart from a stored zero or empty text.
        return query.next() ? query.value(0) : QVariant();
    }
    int StoredRows()
    {
        QSqlQuery query(company.session.payrollDatabase.Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM DATOSCOM")));
        // -1 marks a count query that gave no row.
        return query.next() ? query.value(0).toInt() : -1;
    }

    TestCompany company;
    std::unique_ptr<QMdiArea> mdi;
    QPointer<ComplementaryDataEditor> editor;
    int closedCalls = 0;
};

TEST_F(ComplementaryDataEditorTest, OpensOnTheFirstEmployeeOfTheRange)
{
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(editor->windowTitle(), kCaption);
    // Pages are numbered from 1, one employee per page.
    EXPECT_EQ(editor->Page(), 1);
    // Three pages: 0001, 0002 and 0003; 0100 is out of range.
    EXPECT_EQ(LabelText(QStringLiteral("LblPages")), QStringLiteral("3"));
    EXPECT_EQ(Field(QStringLiteral("TxtPage"))->text(), QStringLiteral("1"));
    EXPECT_EQ(LabelText(QStringLiteral("LblNumero")), QStringLiteral("0001"));
    EXPECT_EQ(Field(QStringLiteral("TxtDC2"))->text(), QStringLiteral("PEREZ JUAN"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCc3"))->text(), QStringLiteral("20-12345678-9"));
    EXPECT_FALSE(Field(QStringLiteral("TxtDC2"))->isEnabled());
    EXPECT_FALSE(Field(QStringLiteral("TxtDCc3"))->isEnabled());
    // No row yet: empty texts, zero amounts in the regional form, no sum.
    EXPECT_EQ(Field(QStringLiteral("TxtDC4"))->text(), QString());
    // Amounts are shown with two decimals and the Spanish "," separator.
    EXPECT_EQ(Field(QStringLiteral("TxtDCn0"))->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn65"))->text(), QStringLiteral("0,00"));
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QString());
    // The payroll's figure, right-aligned in 12 characters.
    EXPECT_EQ(LabelText(QStringLiteral("LBLODEmp")), QStringLiteral("      300,30"));
    EXPECT_EQ(Field(QStringLiteral("TxtDC60"))->text(),
              QStringLiteral("Descuentos obligatorios establecidos por ley "));
    EXPECT_FALSE(Field(QStringLiteral("TxtDC60"))->isEnabled());
    // Focus starts on the first editable field, TxtDC4.
    EXPECT_EQ(FocusedName(), QStringLiteral("TxtDC4"));
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ComplementaryDataEditorTest, TypedAmountIsStoredWhenThePageChangesAndUntouchedEmployeesGetNoRow)
{
    ASSERT_EQ(Open(), 0);
    // Typed with "." but taken as the decimal mark, so 1234.5 is stored.
    Type(QStringLiteral("TxtDCn40"), QStringLiteral("1234.5")); // C.Sindical, first other employer
    Page(2);
    EXPECT_EQ(editor->Page(), 2);
    EXPECT_EQ(LabelText(QStringLiteral("LblNumero")), QStringLiteral("0002"));
    // The row for 0001 with year 0 is written when the page changes, before 0002 is loaded.
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("IMPDGS1")).toDouble(), 1234.5);
    EXPECT_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("NOMBRE")).toString(), QStringLiteral("PEREZ JUAN"));
    // The field showed this text with a trailing space; it is stored without it.
    EXPECT_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("OTRASD1")).toString(),
              QStringLiteral("Descuentos obligatorios establecidos por ley"));
    EXPECT_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("PSEGURO")).toString(),
              QStringLiteral("Gastos Estimativos para corredores y viajantes"));

    Close();
    EXPECT_EQ(closedCalls, 1);
    EXPECT_TRUE(editor.isNull());
    // 0002 was shown but not edited and gets no row, so 0001's remains the only one.
    EXPECT_FALSE(Stored(QStringLiteral("0002"), 0, QStringLiteral("EMPLEADO")).isValid());
    EXPECT_EQ(StoredRows(), 1);
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ComplementaryDataEditorTest, ClosingSavesTheShownEmployee)
{
    ASSERT_EQ(Open(), 0);
    Page(3);
    EXPECT_EQ(LabelText(QStringLiteral("LblNumero")), QStringLiteral("0003"));
    // The apostrophe checks the quoting of text values written to the table.
    Type(QStringLiteral("TxtDC4"), QStringLiteral("AGENCIA N\u00BA 7 O'HIGGINS"));
    Type(QStringLiteral("TxtDCc10"), QStringLiteral("30-11111111-2"));
    Close();
    EXPECT_EQ(closedCalls, 1);
    // The apostrophe is stored as the replacement character of the quoting.
    EXPECT_EQ(Stored(QStringLiteral("0003"), 0, QStringLiteral("DEPINSEMP")).toString(),
              QStringLiteral("AGENCIA N\u00BA 7 O\u2019HIGGINS"));
    EXPECT_EQ(Stored(QStringLiteral("0003"), 0, QStringLiteral("CUIT1")).toString(), QStringLiteral("30-11111111-2"));
    EXPECT_EQ(StoredRows(), 1);
}

TEST_F(ComplementaryDataEditorTest, PreviousYearUsesItsOwnRowAndPayrollColumn)
{
    // In previous-year mode the row is keyed by year -1 and the payroll figure comes from 82
    // (45.5).
    company.session.generalParameters.previousYearMode = true;
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(LabelText(QStringLiteral("LBLODEmp")), QStringLiteral("       45,50"));
    Type(QStringLiteral("TxtDCn0"), QStringLiteral("10"));
    Close();
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("0001"), -1, QStringLiteral("IMPPS")).toDouble(), 10);
    // Nothing is written to the current-year row.
    EXPECT_FALSE(Stored(QStringLiteral("0001"), 0, QStringLiteral("IMPPS")).isValid());
}

TEST_F(ComplementaryDataEditorTest, AStoredRowIsShownWithItsSum)
{
    // The inserted row includes a negative deduction, -0.5, which TxtDCn65 must show as "-0,50".
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, DEPINSEMP, EMPRESA2, CUIT2, "
                                                 "NETO2, IMPOD1, IMPOD2, IMPDD2) VALUES ('0003', 0, 'AGENCIA 3', "
                                                 "'OTRA SA', '30-22222222-3', 1500.25, 100.10, 200.20, -0.5)")));
    ASSERT_EQ(Open(), 0);
    Page(3);
    EXPECT_EQ(Field(QStringLiteral("TxtDC4"))->text(), QStringLiteral("AGENCIA 3"));
    EXPECT_EQ(Field(QStringLiteral("TxtDC11"))->text(), QStringLiteral("OTRA SA"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCc11"))->text(), QStringLiteral("30-22222222-3"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn11"))->text(), QStringLiteral("1500,25"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn60"))->text(), QStringLiteral("100,10"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn65"))->text(), QStringLiteral("-0,50"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn0"))->text(), QStringLiteral("0,00"));
    // Worked sum of the deductions: 100.10 + 200.20 - 0.50 = 299.80, padded to twelve characters.
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("      299,80"));
    // 0003's payroll figure is 10, shown as "10,00".
    EXPECT_EQ(LabelText(QStringLiteral("LBLODEmp")), QStringLiteral("       10,00"));
}

TEST_F(ComplementaryDataEditorTest, PageButtonsSaveAndReloadEvenWhenThePageStays)
{
    ASSERT_EQ(Open(), 0);
    Type(QStringLiteral("TxtDC4"), QStringLiteral("AGENCIA 1"));
    // The sum stays empty while the employee has no stored row.
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QString());
    // Previous on page 1 keeps the page yet still saves and reloads the employee.
    Page(1); // "Página Anterior" on page 1
    EXPECT_EQ(editor->Page(), 1);
    EXPECT_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("DEPINSEMP")).toString(), QStringLiteral("AGENCIA 1"));
    // Reloaded from the row it now has: the sum is shown.
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("        0,00"));
    EXPECT_EQ(Field(QStringLiteral("TxtDC4"))->text(), QStringLiteral("AGENCIA 1"));

    Page(3);
    EXPECT_EQ(editor->Page(), 3);
    // Next on the last page stays there.
    Page(2); // "Proxima Página" on the last page
    EXPECT_EQ(editor->Page(), 3);
    EXPECT_EQ(Field(QStringLiteral("TxtPage"))->text(), QStringLiteral("3"));
    Page(1);
    EXPECT_EQ(editor->Page(), 2);
    EXPECT_EQ(LabelText(QStringLiteral("LblNumero")), QStringLiteral("0002"));
    Page(0);
    EXPECT_EQ(editor->Page(), 1);
    EXPECT_EQ(LabelText(QStringLiteral("LblNumero")), QStringLiteral("0001"));
    // Only 0001 was edited, so visiting 0002 and 0003 wrote no rows.
    EXPECT_EQ(StoredRows(), 1);
}

TEST_F(ComplementaryDataEditorTest, OrderedByNameTheRangeIsOfNames)
{
    GeneralParameters& p = company.session.generalParameters;
    p.rangeNameFrom = QStringLiteral("GOMEZ");
    p.rangeNameTo = QStringLiteral("LOPEZ");
    company.context.run.runOptions.sortOrder = SortOrder::ByName;
    ASSERT_EQ(Open(), 0);
    // Two pages, 0002 and 0003; the upper bound "LOPEZ" still takes "LOPEZ O'BRIEN", which a plain
    // <= text comparison would leave out.
    EXPECT_EQ(LabelText(QStringLiteral("LblPages")), QStringLiteral("2"));
    EXPECT_EQ(Field(QStringLiteral("TxtDC2"))->text(), QStringLiteral("GOMEZ ANA"));
    // Last page, the second employee by name.
    Page(3);
    EXPECT_EQ(Field(QStringLiteral("TxtDC2"))->text(), QStringLiteral("LOPEZ O'BRIEN"));
}

TEST_F(ComplementaryDataEditorTest, EmptyRangeTellsTheUserAndClosesTheWindow)
{
    company.session.generalParameters.rangeCodeFrom = QStringLiteral("5000");
    company.session.generalParameters.rangeCodeTo = QStringLiteral("5999");
    // No code in 5000–5999, so Start gives -1 with one information message.
    EXPECT_EQ(Open(), -1);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Datos Complementarios"));
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("No hay empleados en el rango seleccionado."));
    DeletePendingWindows();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
    // The close notification is not sent on this path.
    EXPECT_EQ(closedCalls, 0); // the print-range dialog never left
}

TEST_F(ComplementaryDataEditorTest, ApostropheInTheRangeDoesNotBreakTheQuery)
{
    GeneralParameters& p = company.session.generalParameters;
    p.rangeNameFrom = QStringLiteral("O'BRIEN");
    // Worked example: the names between "O'BRIEN" and "Z' OR '1'='1" are only "PEREZ JUAN";
    // "ZAPATA LUIS" sorts after the upper text because "'" comes before "A", and "LOPEZ" comes
    // before "O".
    p.rangeNameTo = QStringLiteral("Z' OR '1'='1");
    company.context.run.runOptions.sortOrder = SortOrder::ByName;
    ASSERT_EQ(Open(), 0);
    // The quotes in the range did not make the run ask the program to end.
    EXPECT_FALSE(company.ui.endProgramStatus.has_value());
    // Only the names between the two texts: the text did not widen the range.
    EXPECT_EQ(LabelText(QStringLiteral("LblPages")), QStringLiteral("1"));
    EXPECT_EQ(Field(QStringLiteral("TxtDC2"))->text(), QStringLiteral("PEREZ JUAN"));
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ComplementaryDataEditorTest, EmployeeWithoutPayrollTotalsIsReportedAndStillSaved)
{
    // Removes 0002's payroll values, so its payroll figure cannot be read.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("DELETE FROM VALORES WHERE EMPLEADO = '0002'")));
    ASSERT_EQ(Open(), 0);
    Page(2);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.ui.messages[0].title, kCaption);
    // Only the message's start is checked; the rest of the text is not fixed.
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error 3021 : ")))
        << company.ui.messages[0].text.toStdString();
    // The payroll figure stays empty, but the employee is still shown.
    EXPECT_EQ(LabelText(QStringLiteral("LBLODEmp")), QString());
    EXPECT_EQ(LabelText(QStringLiteral("LblNumero")), QStringLiteral("0002"));
    Type(QStringLiteral("TxtDCn1"), QStringLiteral("5"));
    // Next page saves 0002 despite the earlier error.
    Page(2);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("0002"), 0, QStringLiteral("NOCORCONYUGE")).toDouble(), 5);
}

// Typing in an amount field under a "," decimal separator.
struct AmountKeyCase {
    // Used as the generated test's name suffix.
    const char* name;
    QString initial;
    int selectionStart; // -1: caret at the end, nothing selected
    int selectionLength;
    QString typed;
    QString expected;
};

class ComplementaryDataEditorAmountKeys : public ComplementaryDataEditorTest,
                                          public ::testing::WithParamInterface<AmountKeyCase> {};

TEST_P(ComplementaryDataEditorAmountKeys, FollowTheKeyRules)
{
    const AmountKeyCase& c = GetParam();
    ASSERT_EQ(Open(), 0);
    QLineEdit* edit = Field(QStringLiteral("TxtDCn1"));
    Enter(QStringLiteral("TxtDCn1"));
    // Set before typing, so the key rules see this text and the selection chosen below.
    edit->setText(c.initial);
    if (c.selectionStart >= 0)
        edit->setSelection(c.selectionStart, c.selectionLength);
    else
        edit->end(false);
    TypeText(edit, c.typed);
    EXPECT_EQ(edit->text(), c.expected);
}

// Worked cases: "12,345" loses the third decimal; "12,34" with "2,3" selected and "," typed gives
// "1,4"; "1234567890,12" is 13 characters, so a 14th is refused, yet with one character selected a
// full field takes the key; in "-a+ e" only the space acts, giving "0,00".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComplementaryDataEditorAmountKeys,
    ::testing::Values(
        AmountKeyCase{"ThirdDecimalRefused", QString(), -1, 0, QStringLiteral("12,345"), QStringLiteral("12,34")},
        AmountKeyCase{"PointBecomesTheSeparator", QString(), -1, 0, QStringLiteral("7.5"), QStringLiteral("7,5")},
        AmountKeyCase{"SecondSeparatorRefused", QStringLiteral("12,3"), -1, 0, QStringLiteral("."),
                      QStringLiteral("12,3")},
        AmountKeyCase{"SeparatorInsideTheSelectionReplaced", QStringLiteral("12,34"), 1, 3, QStringLiteral(","),
                      QStringLiteral("1,4")},
        AmountKeyCase{"DigitBeforeTheSeparatorAccepted", QStringLiteral("12,34"), 1, 0, QStringLiteral("5"),
                      QStringLiteral("152,34")},
        AmountKeyCase{"FourteenthCharacterRefused", QStringLiteral("1234567890,12"), -1, 0, QStringLiteral("3"),
                      QStringLiteral("1234567890,12")},
        AmountKeyCase{"FullFieldWithSelectionAccepted", QStringLiteral("1234567890123"), 12, 1, QStringLiteral("9"),
                      QStringLiteral("1234567890129")},
        AmountKeyCase{"WholeTextReplaced", QStringLiteral("12,34"), 0, 5, QStringLiteral("8"), QStringLiteral("8")},
        AmountKeyCase{"MinusAndLettersRefused", QStringLiteral("5"), -1, 0, QStringLiteral("-a+ e"),
                      QStringLiteral("0,00")}),
    [](const ::testing::TestParamInfo<AmountKeyCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ComplementaryDataEditorTest, SpaceInAnAmountGivesZeroSelected)
{
    ASSERT_EQ(Open(), 0);
    // The space replaces the text with "0,00" and selects it, so the next key overwrites it;
    // Backspace then empties the field.
    Type(QStringLiteral("TxtDCn2"), QStringLiteral("45 "));
    QLineEdit* edit = Field(QStringLiteral("TxtDCn2"));
    EXPECT_EQ(edit->text(), QStringLiteral("0,00"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0,00"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(ComplementaryDataEditorTest, CuitFieldTakesDigitsAndDashesUpToThirteen)
{
    ASSERT_EQ(Open(), 0);
    QLineEdit* cuit = Field(QStringLiteral("TxtDCc10"));
    // Worked: dropping "a", "/" and "." leaves "20-12345678-97", 14 characters, and the limit of
    // 13 drops the final 7.
    Type(QStringLiteral("TxtDCc10"), QStringLiteral("20-1234a5678/-9.7"));
    EXPECT_EQ(cuit->text(), QStringLiteral("20-12345678-9"));
    QTest::keyClick(cuit, Qt::Key_Backspace);
    EXPECT_EQ(cuit->text(), QStringLiteral("20-12345678-"));
    cuit->setSelection(0, 2);
    TypeText(cuit, QStringLiteral("27"));
    EXPECT_EQ(cuit->text(), QStringLiteral("27-12345678-"));
    // In a CUIT field a space empties the text instead of giving zero.
    QTest::keyClick(cuit, Qt::Key_Space);
    EXPECT_EQ(cuit->text(), QString());
}

TEST_F(ComplementaryDataEditorTest, TextFieldTakesAnythingUpToItsLength)
{
    ASSERT_EQ(Open(), 0);
    QLineEdit* name = Field(QStringLiteral("TxtDC10"));
    // 48 letters plus "ñ-" reach the limit of 50; "/xyz" is refused, while the non-ASCII "ñ" and
    // "-" are accepted.
    Type(QStringLiteral("TxtDC10"), QString(48, QLatin1Char('A')) + QStringLiteral("ñ-/xyz"));
    EXPECT_EQ(name->text(), QString(48, QLatin1Char('A')) + QStringLiteral("ñ-"));
}

TEST_F(ComplementaryDataEditorTest, EnteringSelectsAllAndF2GoesToTheStart)
{
    ASSERT_EQ(Open(), 0);
    QLineEdit* edit = Field(QStringLiteral("TxtDCn3"));
    edit->setText(QStringLiteral("12,50"));
    Enter(QStringLiteral("TxtDCn3"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,50"));
    // F2 drops the selection that entering made and puts the caret at the start.
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(ComplementaryDataEditorTest, EnterWalksTheFieldsInOrder)
{
    ASSERT_EQ(Open(), 0);
    Enter(QStringLiteral("TxtDC4"));
    // Enter goes field by field in this order, from TxtDC4 to the last deduction.
    const QStringList walk = {"TxtDCn0",  "TxtDCn1",  "TxtDCn2",  "TxtDCn3",  "TxtDC10",  "TxtDCc10",
                              "TxtDCn10", "TxtDCn12", "TxtDCn20", "TxtDCn40", "TxtDC11",  "TxtDCc11",
                              "TxtDCn11", "TxtDCn13", "TxtDCn21", "TxtDCn41", "TxtDCn60", "TxtDCn61",
                              "TxtDCn62", "TxtDCn63", "TxtDCn64", "TxtDCn65"};
    for (const QString& next : walk) {
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), next);
    }
    // The last field has nowhere to go; Enter is swallowed all the same.
    const QString before = Field(QStringLiteral("TxtDCn65"))->text();
    Key(Qt::Key_Return);
    EXPECT_EQ(FocusedName(), QStringLiteral("TxtDCn65"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn65"))->text(), before);
}

struct ArrowCase {
    const char* name;
    const char* from;
    Qt::Key key;
    int caret; // -1: the whole text selected (as on entering); else the caret there, nothing selected
    const char* to;
};

class ComplementaryDataEditorArrows : public ComplementaryDataEditorTest,
                                      public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ComplementaryDataEditorArrows, MoveByTheTable)
{
    const ArrowCase& c = GetParam();
    ASSERT_EQ(Open(), 0);
    const QString from = QString::fromLatin1(c.from);
    QLineEdit* edit = Field(from);
    // "12,50" has five characters, so caret 5 in the cases is the end of the text.
    edit->setText(QStringLiteral("12,50"));
    Enter(from);
    if (c.caret >= 0)
        edit->setCursorPosition(c.caret);
    Key(c.key);
    EXPECT_EQ(FocusedName(), QString::fromLatin1(c.to));
}

// Left and Right leave a field only at the matching edge of the text or with all of it selected;
// Up and Down follow the form's rows; with no field in that direction focus stays.
INSTANTIATE_TEST_SUITE_P(Cases, ComplementaryDataEditorArrows,
                         ::testing::Values(ArrowCase{"LeftAtTheStart", "TxtDCn1", Qt::Key_Left, 0, "TxtDCn0"},
                                           ArrowCase{"LeftWithAllSelected", "TxtDCn10", Qt::Key_Left, -1, "TxtDCc10"},
                                           ArrowCase{"LeftInsideTheText", "TxtDCn1", Qt::Key_Left, 2, "TxtDCn1"},
                                           ArrowCase{"LeftWithoutTarget", "TxtDCn0", Qt::Key_Left, 0, "TxtDCn0"},
                                           ArrowCase{"RightAtTheEnd", "TxtDCn1", Qt::Key_Right, 5, "TxtDCn2"},
                                           ArrowCase{"RightWithAllSelected", "TxtDCn40", Qt::Key_Right, -1, "TxtDC11"},
                                           ArrowCase{"RightInsideTheText", "TxtDCn1", Qt::Key_Right, 0, "TxtDCn1"},
                                           ArrowCase{"RightWithoutTarget", "TxtDCn65", Qt::Key_Right, 5, "TxtDCn65"},
                                           ArrowCase{"UpFromAnEmployer", "TxtDC10", Qt::Key_Up, 2, "TxtDCn0"},
                                           ArrowCase{"UpFromACuit", "TxtDCc10", Qt::Key_Up, 2, "TxtDCn2"},
                                           ArrowCase{"UpWithoutTarget", "TxtDCn12", Qt::Key_Up, 2, "TxtDCn12"},
                                           ArrowCase{"UpFromTheOffice", "TxtDC4", Qt::Key_Up, 2, "TxtDC4"},
                                           ArrowCase{"UpInTheDeductions", "TxtDCn60", Qt::Key_Up, 2, "TxtDCn41"},
                                           ArrowCase{"DownFromTheOffice", "TxtDC4", Qt::Key_Down, 2, "TxtDCn0"},
                                           ArrowCase{"DownToTheSecondRow", "TxtDCc10", Qt::Key_Down, 2, "TxtDCc11"},
                                           ArrowCase{"DownIntoTheDeductions", "TxtDCn41", Qt::Key_Down, 2, "TxtDCn60"},
                                           ArrowCase{"DownWithoutTarget", "TxtDC11", Qt::Key_Down, 2, "TxtDC11"},
                                           ArrowCase{"DownFromTheLast", "TxtDCn65", Qt::Key_Down, 2, "TxtDCn65"}),
                         [](const ::testing::TestParamInfo<ArrowCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(ComplementaryDataEditorTest, LeftAndRightThatActAreSwallowed)
{
    ASSERT_EQ(Open(), 0);
    QLineEdit* edit = Field(QStringLiteral("TxtDCn0"));
    edit->setText(QStringLiteral("12,50"));
    Enter(QStringLiteral("TxtDCn0"));
    edit->setCursorPosition(0);
    Key(Qt::Key_Left); // no target: stays, the caret does not move either
    EXPECT_EQ(edit->cursorPosition(), 0);
    edit->setCursorPosition(2);
    Key(Qt::Key_Left); // not at the start: an ordinary caret move
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(ComplementaryDataEditorTest, LeavingAnAmountFieldWritesZeroAndRefreshesTheSum)
{
    ASSERT_EQ(Open(), 0);
    // Leaving with Return refreshes the sum to 100,10.
    Type(QStringLiteral("TxtDCn60"), QStringLiteral("100,10"));
    Key(Qt::Key_Return);
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("      100,10"));
    Type(QStringLiteral("TxtDCn61"), QStringLiteral("200.20"));
    QTest::keyClick(Field(QStringLiteral("TxtDCn61")), Qt::Key_Backspace); // "200,2"
    Key(Qt::Key_Tab);
    // Worked: 100.10 + 200.2 = 300.30.
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("      300,30"));
    Enter(QStringLiteral("TxtDCn62"));
    Field(QStringLiteral("TxtDCn62"))->clear();
    // An emptied amount field is written as zero on leaving.
    Key(Qt::Key_Tab);
    // Shown as every amount of the window: two decimals, regional separator.
    EXPECT_EQ(Field(QStringLiteral("TxtDCn62"))->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn61"))->text(), QStringLiteral("200,20"));
    Type(QStringLiteral("TxtDCn63"), QStringLiteral("50000"));
    Key(Qt::Key_Tab);
    // Leaving rewrites the field with two decimals.
    EXPECT_EQ(Field(QStringLiteral("TxtDCn63"))->text(), QStringLiteral("50000,00"));
    // Worked: 100.10 + 200.20 + 0 + 50000 = 50300.30, eight characters padded with four spaces.
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("    50300,30"));
}

// Stored values longer than a field's typing limit are shown and saved back
// whole; the limit holds back only what is typed.
TEST_F(ComplementaryDataEditorTest, StoredValuesAreNeverCutToTheTypingLimit)
{
    // Sixty characters, longer than the fifty TxtDC4 accepts when typed.
    const QString office = QStringLiteral("DEPENDENCIA ") + QString(48, QLatin1Char('X')); // 60 characters
    // Fifty-five characters, beyond TxtDC10's limit of fifty.
    const QString employer = QString(55, QLatin1Char('E'));
    // Fifteen characters with a "/", which the CUIT field's typing rules refuse.
    const QString cuit = QStringLiteral("30-12345678-9/1");
    // The values are placed into the SQL text with arg; none of them holds a quote.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, DEPINSEMP, EMPRESA1, CUIT1, "
                                                 "NETO1, IMPOD1) VALUES ('0001', 0, '%1', '%2', '%3', "
                                                 "123456789012.34, 98765432109876.5)")
                                      .arg(office, employer, cuit)));
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(Field(QStringLiteral("TxtDC4"))->text(), office);
    EXPECT_EQ(Field(QStringLiteral("TxtDC10"))->text(), employer);
    EXPECT_EQ(Field(QStringLiteral("TxtDCc10"))->text(), cuit);
    // Fifteen characters, beyond the thirteen an amount field takes when typed.
    EXPECT_EQ(Field(QStringLiteral("TxtDCn10"))->text(), QStringLiteral("123456789012,34"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn60"))->text(), QStringLiteral("98765432109876,50"));

    // Walking through the fields changes nothing; typing past the stored
    // length is refused.
    for (const char* name : {"TxtDC4", "TxtDC10", "TxtDCc10", "TxtDCn10", "TxtDCn60"}) {
        Enter(QString::fromLatin1(name));
        QLineEdit* edit = Field(QString::fromLatin1(name));
        edit->end(false);
        TypeText(edit, QStringLiteral("1"));
        Key(Qt::Key_Tab);
    }
    // Next page saves 0001, so the stored values are what the fields held.
    Page(2);
    EXPECT_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("DEPINSEMP")).toString(), office);
    EXPECT_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("EMPRESA1")).toString(), employer);
    EXPECT_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("CUIT1")).toString(), cuit);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("NETO1")).toDouble(), 123456789012.34);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("IMPOD1")).toDouble(), 98765432109876.5);

    // An employee whose values are short types up to the limits as before.
    Type(QStringLiteral("TxtDC4"), QString(51, QLatin1Char('A')));
    EXPECT_EQ(Field(QStringLiteral("TxtDC4"))->text(), QString(50, QLatin1Char('A')));
    Type(QStringLiteral("TxtDCn0"), QStringLiteral("12345678901234"));
    // Fourteen digits typed, thirteen kept.
    EXPECT_EQ(Field(QStringLiteral("TxtDCn0"))->text().size(), 13);
}

TEST_F(ComplementaryDataEditorTest, SumarAddsTheSixDeductions)
{
    ASSERT_EQ(Open(), 0);
    // setText sends no focus events, so only the CmdSumar click below updates the sum.
    Field(QStringLiteral("TxtDCn60"))->setText(QStringLiteral("100,10"));
    Field(QStringLiteral("TxtDCn63"))->setText(QStringLiteral("200,2"));
    Field(QStringLiteral("TxtDCn65"))->setText(QStringLiteral("0,005"));
    Field(QStringLiteral("TxtDCn0"))->setText(QStringLiteral("999")); // not a deduction
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("CmdSumar")), Qt::LeftButton);
    // Worked: 100.10 + 200.2 + 0.005 = 300.305, shown with two decimals as 300,31; TxtDCn0's 999
    // is not among the six deductions.
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("      300,31"));
}

// Whether a shown text fits its control whole: a label's contents, or a line
// edit's inside its frame and margins (2 + 2 pixels a side).
bool ShowsWhole(const QLabel* label)
{
    // contentsRect leaves out the label's margins, so only room for text is compared.
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}
bool ShowsWhole(const QLineEdit* edit)
{
    return edit->fontMetrics().horizontalAdvance(edit->text()) + 8 <= edit->width();
}

// A total keeps every digit, and its panel is wide enough for it: a stored
// deduction beyond what can be typed, the largest the six fields add up to
// when typed full, and a payroll figure of the same size.
TEST_F(ComplementaryDataEditorTest, TotalsShowTheWholeAmount)
{
    // A stored deduction with eleven digits before the decimals, more than it takes to show typed
    // ones.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, IMPOD1) VALUES ('0001', 0, "
                                                 "98765432101.99)")));
    // 59999999999994 is 6 × 9999999999999, the largest sum of the six deduction fields typed full;
    // set as 0002's payroll figure so both panels need the same width.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("UPDATE VALORES SET VALORES65 = 59999999999994 WHERE EMPLEADO = "
                                                 "'0002'")));
    ASSERT_EQ(Open(), 0);
    QLabel* sum = Control<QLabel>(QStringLiteral("LBLSuma"));
    QLabel* payroll = Control<QLabel>(QStringLiteral("LBLODEmp"));
    EXPECT_EQ(sum->text().trimmed(), QStringLiteral("98765432101,99"));
    EXPECT_TRUE(ShowsWhole(sum)) << sum->text().toStdString();

    Page(2);
    ASSERT_EQ(LabelText(QStringLiteral("LblNumero")), QStringLiteral("0002"));
    EXPECT_EQ(payroll->text().trimmed(), QStringLiteral("59999999999994,00"));
    EXPECT_TRUE(ShowsWhole(payroll)) << payroll->text().toStdString();
    // Every deduction typed to the field's limit.
    for (int index = 60; index <= 65; ++index) {
        const QString name = QStringLiteral("TxtDCn%1").arg(index);
        Enter(name);
        TypeText(Field(name), QString(13, QLatin1Char('9')));
        Key(Qt::Key_Tab);
        // Thirteen nines formatted on leaving as "9999999999999,00", sixteen characters.
        EXPECT_EQ(Field(name)->text(), QStringLiteral("9999999999999,00"));
        EXPECT_TRUE(ShowsWhole(Field(name))) << name.toStdString();
    }
    EXPECT_EQ(sum->text().trimmed(), QStringLiteral("59999999999994,00"));
    EXPECT_TRUE(ShowsWhole(sum)) << sum->text().toStdString();
    EXPECT_EQ(LayoutProblems(editor), QString());
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The frame must lie inside the area's visible viewport.
    EXPECT_TRUE(mdi->viewport()->rect().contains(frame->geometry())) << "the window does not fit the main window";
    EXPECT_TRUE(SaveScreenshot(frame, QStringLiteral("FrmDC-largest-totals.png")));
}

// The program's regional setting, set for one test: Qt's C locale, whose
// decimal separator is "." where the tests' Spanish one has ",".
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Restores the system locale, not whatever default was set before, and does so even when an
    // ASSERT ends the test early.
    ~ScopedDefaultLocale() { QLocale::setDefault(QLocale::system()); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;
};

// One decimal mark in the whole window, the regional one: the amount fields,
// the sum and the payroll's figure.
TEST_F(ComplementaryDataEditorTest, FieldsAndTotalsUseTheSameDecimalMark)
{
    // Qt's C locale, whose decimal separator is ".".
    const ScopedDefaultLocale c(QLocale::c());
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NETO1, IMPOD1, IMPOD2) VALUES "
                                                 "('0001', 0, 1500.25, 1234.5, 0.25)")));
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(Field(QStringLiteral("TxtDCn10"))->text(), QStringLiteral("1500.25"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn60"))->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn0"))->text(), QStringLiteral("0.00"));
    // Worked: 1234.5 + 0.25 = 1234.75, padded to twelve characters.
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("     1234.75"));
    EXPECT_EQ(LabelText(QStringLiteral("LBLODEmp")), QStringLiteral("      300.30"));

    // What is typed, with either mark, is shown and added with the same one.
    Type(QStringLiteral("TxtDCn62"), QStringLiteral("10,5"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Field(QStringLiteral("TxtDCn62"))->text(), QStringLiteral("10.50"));
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("     1245.25"));
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("CmdSumar")), Qt::LeftButton);
    EXPECT_EQ(LabelText(QStringLiteral("LBLSuma")), QStringLiteral("     1245.25"));
    Page(2);
    // TxtDCn62 is saved to IMPOD3, as TxtDCn60 was loaded from IMPOD1.
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("0001"), 0, QStringLiteral("IMPOD3")).toDouble(), 10.5);
}

TEST_F(ComplementaryDataEditorTest, EveryFieldIsNamedForTheUser)
{
    ASSERT_EQ(Open(), 0);
    // Every line edit, disabled ones included, must have a name for assistive tools.
    for (QLineEdit* edit : editor->findChildren<QLineEdit*>())
        EXPECT_FALSE(edit->accessibleName().isEmpty()) << edit->objectName().toStdString();
    EXPECT_EQ(Field(QStringLiteral("TxtDCn0"))->accessibleName(), QStringLiteral("Remuneraciones No Alcanzadas"));
    EXPECT_EQ(Field(QStringLiteral("TxtDCn65"))->accessibleName(),
              QStringLiteral("Indumentaria/Equipamiento Uso Exclusivo Oblig."));
    // Tooltips for page buttons 0 to 3, in button order.
    const char* tips[4] = {"Primera Página", "Página Anterior", "Proxima Página", "Ultima Página"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Control<QToolButton>(QStringLiteral("CmdPage%1").arg(i))->toolTip(), QString::fromUtf8(tips[i]));
}

TEST_F(ComplementaryDataEditorTest, WindowLooksRight)
{
    ASSERT_EQ(Open(), 0);
    // Sample values so the screenshot shows a filled form; the CmdSumar click puts 125430.50 +
    // 174869.50 = 300300.00 into the sum.
    Field(QStringLiteral("TxtDC4"))->setText(QStringLiteral("AGENCIA Nº 10 - ROSARIO"));
    Field(QStringLiteral("TxtDCn60"))->setText(QStringLiteral("125430,50"));
    Field(QStringLiteral("TxtDCn61"))->setText(QStringLiteral("174869,50"));
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("CmdSumar")), Qt::LeftButton);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(mdi->viewport()->rect().contains(frame->geometry())) << "the window does not fit the main window";
    EXPECT_EQ(LayoutProblems(editor), QString());
    EXPECT_TRUE(SaveScreenshot(frame, QStringLiteral("FrmDC.png")));
}

} // namespace
