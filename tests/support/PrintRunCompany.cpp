/*
 * Sets up the company used by the print runs. The constructor writes QorvBase.ini, pointing at a
 * SQLite file, and then stores the parameter rows a run loads. Each row is a fixed-position text
 * built by Positions, where a piece keyed n starts at column n. StoreRunParameters and
 * StoreEmployerCuit rewrite single rows, so a test can call them again after construction to vary
 * the run. AddPayrollEmployee fills every other employee field with fixed values, gives each
 * employee a CUIL from a running count, and passes 120 accumulators to AddEmployee.
 */
#include "support/PrintRunCompany.h"

#include <QFile>

#include <gtest/gtest.h>

PrintRunCompany::PrintRunCompany()
{
    // The lines end in CR LF. A write failure is a non-fatal test failure, and construction
    // carries on.
    QFile ini(FilePath(QStringLiteral("QorvBase.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=NOMINA.DB\r\nBASE=SQLITE\r\n");
    else
        ADD_FAILURE() << "cannot write QorvBase.ini";

    SetParameter(QStringLiteral("QV00100"), Positions({{1, QStringLiteral("EMPRESA DE PRUEBA S.A.")},
                                                       {61, QStringLiteral("PRUE")},
                                                       {66, QStringLiteral("C")}}));
    StoreRunParameters(false, 12);
    StoreEmployerCuit(QStringLiteral("30-71234567-9"));
    SetParameter(QStringLiteral("F649103"), Positions({{1, QStringLiteral("AGENCIA 10")},
                                                       {51, QStringLiteral("01/01/2015")},
                                                       {61, QStringLiteral("30/06/2015")}}));
    SetParameter(QStringLiteral("F649104"),
                 Positions({{1, QStringLiteral("GOMEZ, ANA")}, {51, QStringLiteral("GERENTE")}}));
    SetParameter(QStringLiteral("F649105"),
                 Positions({{1, QStringLiteral("2015")}, {51, QStringLiteral("BUENOS AIRES")}}));
    SetParameter(QStringLiteral("F649106"), QString(), 100000);

    // Non-taxable income, special deduction, spouse, child, other dependant,
    // life insurance cap; previous-year amounts at 16-30, current at 31-45.
    const double rows[][2] = {{15000, 15000}, {72000, 72000}, {17280, 17280},
                              {8640, 8640},   {8640, 8640},   {996.23, 996.23}};
    // i+1 is padded to two digits, so the loop writes QV12101 to QV12106; only the first row also
    // gets text at column 91.
    for (int i = 0; i < 6; ++i) {
        QMap<int, QString> pieces{{16, QString::number(rows[i][0])}, {31, QString::number(rows[i][1])}};
        if (i == 0)
            pieces.insert(91, QStringLiteral("SSSSSSSNN"));
        SetParameter(QStringLiteral("QV121%1").arg(i + 1, 2, 10, QLatin1Char('0')), Positions(pieces));
    }
    SetParameter(QStringLiteral("QV12108"), Positions({{16, QStringLiteral("40")}, {31, QStringLiteral("5")}}), 5);
    SetParameter(QStringLiteral("QV12109"), Positions({{16, QStringLiteral("20000")}, {31, QStringLiteral("20000")}}),
                 5);
    SetParameter(QStringLiteral("QV12199"), Positions({{46, QStringLiteral("22")}}));

    // A three-bracket scale for both years (rate at 11, limit at 16, fixed at 31).
    const double scale[][3] = {{9, 10000, 0}, {14, 20000, 900}, {35, 99999999, 2300}};
    // Slot n writes the same text to QV1211n and QV1215n, giving both years one scale.
    for (int slot = 1; slot <= 3; ++slot) {
        // 'f' with 0 decimals keeps 99999999 as digits; QString::number's default format would
        // give 1e+08.
        const QString text = Positions({{11, QString::number(scale[slot - 1][0])},
                                        {16, QString::number(scale[slot - 1][1], 'f', 0)},
                                        {31, QString::number(scale[slot - 1][2])}});
        SetParameter(QStringLiteral("QV1211%1").arg(slot), text);
        SetParameter(QStringLiteral("QV1215%1").arg(slot), text);
    }
    SetParameter(QStringLiteral("QV05101"), QStringLiteral("CAPITAL FEDERAL"));
}

void PrintRunCompany::AddPayrollEmployee(const QString& code, const QString& name, const QMap<int, double>& values,
                                         const QString& condition)
{
    EmployeeRecord employee;
    employee.code = code;
    employee.name = name;
    employee.street = QStringLiteral("CALLE FALSA");
    employee.number = QStringLiteral("123");
    employee.province = QStringLiteral("01");
    // The count is incremented before use, so the first employee gets 20-00000001-3 and the second
    // 20-00000002-3.
    employee.cuil = QStringLiteral("20-%1-3").arg(++employeeCount_, 8, 10, QLatin1Char('0'));
    employee.hireDate = QDate(2010, 3, 1);
    employee.category = QStringLiteral("2");
    employee.additional = QStringLiteral("         1        10");
    employee.condition = condition;
    QMap<int, double> all;
    // Keys 1 to 120 start at 0, and the given values then overwrite them; a key outside that range
    // is added as well.
    for (int i = 1; i <= 120; ++i)
        all.insert(i, 0);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        all.insert(it.key(), it.value());
    AddEmployee(employee, all);
}

// QMap walks the keys in ascending order. Each piece pads the text with spaces up to column key-1
// and then replaces whatever lies from that column on. For example, {1:"AB", 5:"C"} gives "AB  C".
// A later piece also cuts off the tail of an earlier one: {1:"ABCDEF", 3:"X"} gives "ABX".
QString PrintRunCompany::Positions(const QMap<int, QString>& pieces)
{
    QString text;
    for (auto it = pieces.cbegin(); it != pieces.cend(); ++it) {
        if (text.size() < it.key() - 1)
            text = text.leftJustified(it.key() - 1, QLatin1Char(' '));
        text = text.left(it.key() - 1) + it.value();
    }
    return text;
}

void PrintRunCompany::StoreRunParameters(bool previousYear, int months)
{
    // With 12 months and the current year this gives "201512 0    N": the months at 5, the mode at
    // 7 and N at column 13.
    SetParameter(QStringLiteral("F649101"), Positions({{1, QStringLiteral("2015")},
                                                       {5, QStringLiteral("%1").arg(months, 2, 10, QLatin1Char('0'))},
                                                       {7, previousYear ? QStringLiteral("-1") : QStringLiteral(" 0")},
                                                       {13, QStringLiteral("N")}}));
}

void PrintRunCompany::StoreEmployerCuit(const QString& cuit)
{
    SetParameter(QStringLiteral("F649102"), Positions({{1, QStringLiteral("EMPRESA DE PRUEBA S.A.")}, {51, cuit}}));
}

void PrintRunCompany::AddThreeEmployees(ThirdEmployee third)
{
    // Only the accumulator keys set here differ from 0: 49 and 51 for the first two employees, and
    // for the third either 66 and 68 or 49 and 51.
    AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("PEREZ, JUAN"), {{49, 300000}, {51, 4000}});
    AddPayrollEmployee(QStringLiteral("0002"), QStringLiteral("GOMEZ, ANA"), {{49, 200000}, {51, 3000}});
    if (third == ThirdEmployee::PreviousYearOnly)
        AddPayrollEmployee(QStringLiteral("0003"), QStringLiteral("LOPEZ, MARTA"), {{66, 90000}, {68, 100}});
    else
        AddPayrollEmployee(QStringLiteral("0003"), QStringLiteral("ACOSTA, LUIS"), {{49, 100000}, {51, 2000}});
}
