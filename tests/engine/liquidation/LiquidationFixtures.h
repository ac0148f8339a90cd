#pragma once

#include "support/TestCompany.h"

#include <QByteArray>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstring>
#include <initializer_list>

#include <gtest/gtest.h>

// A fixed-position TABLASS text: each field written at its 1-based first
// position, blanks in between.
struct PlacedField {
    int first;
    QString text;
};

inline QString FixedText(std::initializer_list<PlacedField> fields)
{
    QString text;
    for (const PlacedField& field : fields) {
        const qsizetype start = field.first - 1;
        if (text.size() < start + field.text.size())
            text = text.leftJustified(start + field.text.size(), QLatin1Char(' '));
        text.replace(start, field.text.size(), field.text);
    }
    return text;
}

// The packed byte strings of a LIQUIDAC row, little-endian as the payroll
// writes them.
struct PackedEntry {
    qint16 number;
    float quantity;
    double amount;
    double unitValue;
};

struct PackedColumns {
    QByteArray concepts;
    QByteArray quantities;
    QByteArray amounts;
    QByteArray unitValues;
};

template <typename T>
void AppendLittleEndian(QByteArray& bytes, T value)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    // The build machines are little-endian; a big-endian one would reverse.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    bytes.append(reinterpret_cast<const char*>(raw), sizeof(T));
}

inline PackedColumns Pack(std::initializer_list<PackedEntry> entries)
{
    PackedColumns columns;
    for (const PackedEntry& e : entries) {
        AppendLittleEndian(columns.concepts, e.number);
        AppendLittleEndian(columns.quantities, e.quantity);
        AppendLittleEndian(columns.amounts, e.amount);
        AppendLittleEndian(columns.unitValues, e.unitValue);
    }
    return columns;
}

// Inserts a LIQUIDAC row; the amounts and unit values are split between the
// two columns of each pair after `split` bytes. asText stores every byte
// string as text, one Windows-1252 character per byte.
inline void AddPackedRow(TestCompany& company, const QString& employee, int record, const PackedColumns& columns,
                         qsizetype split, bool asText = false)
{
    auto value = [asText](const QByteArray& bytes) {
        return asText ? QVariant(DecodeWindows1252(bytes)) : QVariant(bytes);
    };
    QSqlQuery insert(company.session.payrollDatabase.Database());
    insert.prepare(QStringLiteral("INSERT INTO LIQUIDAC (EMPLEADO, REGISTRO, CONTINUAC, CONCEPTOS, CANTIDADES, "
                                  "IMPORTES1, IMPORTES2, VALOR1, VALOR2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(employee);
    insert.addBindValue(record);
    insert.addBindValue(record > 1 ? QStringLiteral("S") : QStringLiteral(" "));
    insert.addBindValue(value(columns.concepts));
    insert.addBindValue(value(columns.quantities));
    insert.addBindValue(value(columns.amounts.left(split)));
    insert.addBindValue(value(columns.amounts.mid(split)));
    insert.addBindValue(value(columns.unitValues.left(split)));
    insert.addBindValue(value(columns.unitValues.mid(split)));
    if (!insert.exec())
        ADD_FAILURE() << "cannot insert LIQUIDAC: " << insert.lastError().text().toStdString();
}

inline void AddPerConceptRow(TestCompany& company, const QString& employee, int conceptNumber, double quantity,
                             double unitValue, double amount)
{
    TestCompany::Exec(company.session.payrollDatabase,
                      QStringLiteral("INSERT INTO LIQUIDAP (EMPLEADO, CONCEPTO, CANTIDAD, VALOR, IMPORTE) "
                                     "VALUES ('%1', %2, %3, %4, %5)")
                          .arg(employee)
                          .arg(conceptNumber)
                          .arg(quantity, 0, 'f', 4)
                          .arg(unitValue, 0, 'f', 4)
                          .arg(amount, 0, 'f', 4));
}

// The sign of a concept in the gross remuneration, at character 27.
inline void SetConceptSign(TestCompany& company, int conceptNumber, const QString& sign)
{
    company.SetParameter(QStringLiteral("QV011%1").arg(conceptNumber, 3, 10, QLatin1Char('0')),
                         FixedText({{1, QStringLiteral("CONCEPTO")}, {27, sign}}));
}
