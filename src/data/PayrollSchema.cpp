/*
 * Builds the CREATE TABLE statements of the payroll tables and of TABLASS for one database engine.
 * TypesFor maps the engine to its spelling of each column kind. TableBuilder gathers column
 * definitions and a primary key through chained calls and renders them with those spellings. The
 * two public functions build one statement per table, or none for DatabaseKind::None.
 */
#include "data/PayrollSchema.h"

namespace {

// Column types of one engine. Widths follow what the payroll system stores:
// 7-character employee codes, 30-character name ranges, 13-character CUITs,
// 50-character texts of the complementary data.
struct ColumnTypes {
    // Filled by QString::arg, so a width of 50 on VARCHAR(%1) gives VARCHAR(50).
    QString text;  // varying text, "%1" = width
    QString fixed; // fixed text, "%1" = width
    QString date;
    QString number; // double
    QString integer;
    QString small; // 16-bit integer
    // The CONCEPTOS to VALOR2 columns of LIQUIDAC use this.
    QString bytes; // byte strings of the packed liquidation
    // Fixed at 255 characters on every engine; TABLASS.FUNCION is its one use below.
    QString longText;
    // Appended right after the closing parenthesis with no separator, so a non-empty value must
    // begin with its own blank, as the MySQL one does.
    QString tableOptions; // after the column list
};

// DatabaseKind::None falls through to a set of empty strings. Both public functions return before
// calling this for None, so no table is built from it.
ColumnTypes TypesFor(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Sqlite:
        return {QStringLiteral("VARCHAR(%1)"), QStringLiteral("CHAR(%1)"),     QStringLiteral("DATE"),
                QStringLiteral("DOUBLE"),      QStringLiteral("INTEGER"),      QStringLiteral("SMALLINT"),
                QStringLiteral("BLOB"),        QStringLiteral("VARCHAR(255)"), QString()};
    case DatabaseKind::PostgreSql:
        return {QStringLiteral("VARCHAR(%1)"),
                QStringLiteral("CHAR(%1)"),
                QStringLiteral("DATE"),
                QStringLiteral("DOUBLE PRECISION"),
                QStringLiteral("INTEGER"),
                QStringLiteral("SMALLINT"),
                QStringLiteral("BYTEA"),
                QStringLiteral("VARCHAR(255)"),
                QString()};
    case DatabaseKind::MySql:
        return {QStringLiteral("VARCHAR(%1)"), QStringLiteral("CHAR(%1)"), QStringLiteral("DATE"),
                QStringLiteral("DOUBLE"), QStringLiteral("INT"), QStringLiteral("SMALLINT"), QStringLiteral("LONGBLOB"),
                QStringLiteral("VARCHAR(255)"),
                // Transactions and row locks as on the other engines; Unicode
                // text whatever the server's default character set; and
                // texts compared and sorted by their characters' codes, as
                // SQLite and PostgreSQL under the C locale do, so that the
                // employee ranges and their order are the same on every engine.
                QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin")};
    case DatabaseKind::Odbc:
        // The ODBC servers the program reaches are SQL Server installations.
        return {QStringLiteral("VARCHAR(%1)"),    QStringLiteral("CHAR(%1)"),     QStringLiteral("DATETIME"),
                QStringLiteral("FLOAT"),          QStringLiteral("INT"),          QStringLiteral("SMALLINT"),
                QStringLiteral("VARBINARY(MAX)"), QStringLiteral("VARCHAR(255)"), QString()};
    case DatabaseKind::None:
        break;
    }
    return {};
}

// Accumulates one table's columns in call order. Each column method returns the builder so calls
// chain, and Key replaces the key list rather than adding to it. Nothing is checked: a column
// added twice, or a key column never added, reaches the database as written.
class TableBuilder {
public:
    // types_ is held by reference, so the ColumnTypes given must outlive the builder; the public
    // functions keep theirs in a local declared before every builder.
    TableBuilder(const ColumnTypes& types, const QString& table) : types_(types), table_(table) {}

    TableBuilder& Text(const QString& column, int width, bool notNull = false)
    {
        // Only Text, Integer and Small can add NOT NULL; the other kinds always give nullable
        // columns.
        return Add(column, types_.text.arg(width), notNull);
    }
    TableBuilder& Fixed(const QString& column, int width) { return Add(column, types_.fixed.arg(width), false); }
    TableBuilder& Date(const QString& column) { return Add(column, types_.date, false); }
    TableBuilder& Number(const QString& column) { return Add(column, types_.number, false); }
    TableBuilder& Integer(const QString& column, bool notNull = false) { return Add(column, types_.integer, notNull); }
    TableBuilder& Small(const QString& column, bool notNull = false) { return Add(column, types_.small, notNull); }
    TableBuilder& Bytes(const QString& column) { return Add(column, types_.bytes, false); }
    TableBuilder& LongText(const QString& column) { return Add(column, types_.longText, false); }
    TableBuilder& Key(const QStringList& columns)
    {
        key_ = columns;
        return *this;
    }

    // Example: TABLASS on SQLite gives CREATE TABLE TABLASS (CLAVE VARCHAR(20) NOT NULL, FUNCION
    // VARCHAR(255), VALOR DOUBLE, PRIMARY KEY (CLAVE)), and the empty table options add nothing.
    QString Statement() const
    {
        QStringList parts = columns_;
        // Without a Key call the statement has no primary key clause.
        if (!key_.isEmpty())
            parts << QStringLiteral("PRIMARY KEY (%1)").arg(key_.join(QStringLiteral(", ")));
        return QStringLiteral("CREATE TABLE %1 (%2)%3")
            .arg(table_, parts.join(QStringLiteral(", ")), types_.tableOptions);
    }

private:
    TableBuilder& Add(const QString& column, const QString& type, bool notNull)
    {
        columns_ << (notNull ? QStringLiteral("%1 %2 NOT NULL").arg(column, type)
                             : QStringLiteral("%1 %2").arg(column, type));
        return *this;
    }

    const ColumnTypes& types_;
    QString table_;
    QStringList columns_;
    QStringList key_;
};

// Name of the employee code column that opens and keys each payroll table.
const QString kEmployee = QStringLiteral("EMPLEADO");
// One width for that column in all five payroll tables, so a code that fits one table fits the
// others.
constexpr int kEmployeeCodeWidth = 10;

} // namespace

// data table: one entry per table and column, read from top to bottom.
QStringList PayrollSchemaStatements(DatabaseKind kind)
{
    // Callers get an empty list rather than statements with empty column types.
    if (kind == DatabaseKind::None)
        return {};
    // Kept for the whole function because every builder below holds a reference to it.
    const ColumnTypes types = TypesFor(kind);
    QStringList statements;

    TableBuilder employee(types, QStringLiteral("EMPLEADO"));
    employee.Text(kEmployee, kEmployeeCodeWidth, true)
        .Text(QStringLiteral("NOMBRE"), 50)
        .Text(QStringLiteral("CALLE"), 50)
        .Text(QStringLiteral("NUMERO"), 10)
        .Text(QStringLiteral("PISO"), 10)
        .Text(QStringLiteral("DEPTO"), 10)
        .Text(QStringLiteral("LOCALIDAD"), 50)
        .Text(QStringLiteral("CODPOSTAL"), 10)
        .Text(QStringLiteral("PROVINCIA"), 30)
        .Text(QStringLiteral("NROCUIL"), 13)
        .Date(QStringLiteral("FECINGRESO"))
        .Date(QStringLiteral("FECBAJA"))
        .Fixed(QStringLiteral("GCIASMES"), 1)
        .Text(QStringLiteral("CATGCIAS"), 5)
        .Text(QStringLiteral("SUBCATGCIAS"), 5)
        .Text(QStringLiteral("ADICIONAL"), 100)
        .Text(QStringLiteral("CONDICION"), 5)
        .Key({kEmployee});
    // Statements follow in a fixed order: EMPLEADO, VALORES, LIQUIDAC, LIQUIDAP, DATOSCOM.
    statements << employee.Statement();

    // The payroll leaves accumulators it never touched as null.
    TableBuilder values(types, QStringLiteral("VALORES"));
    values.Text(kEmployee, kEmployeeCodeWidth, true);
    // Adds VALORES1 through VALORES120, so the table has 121 columns counting the key, and all 120
    // numbers are nullable.
    for (int i = 1; i <= 120; ++i)
        values.Number(QStringLiteral("VALORES%1").arg(i));
    values.Key({kEmployee});
    statements << values.Statement();

    TableBuilder packed(types, QStringLiteral("LIQUIDAC"));
    // REGISTRO is NOT NULL as the second half of the key, which gives one row per employee and
    // REGISTRO.
    packed.Text(kEmployee, kEmployeeCodeWidth, true)
        .Integer(QStringLiteral("REGISTRO"), true)
        .Text(QStringLiteral("CONTINUAC"), 1)
        .Bytes(QStringLiteral("CONCEPTOS"))
        .Bytes(QStringLiteral("CANTIDADES"))
        .Bytes(QStringLiteral("IMPORTES1"))
        .Bytes(QStringLiteral("IMPORTES2"))
        .Bytes(QStringLiteral("VALOR1"))
        .Bytes(QStringLiteral("VALOR2"))
        .Key({kEmployee, QStringLiteral("REGISTRO")});
    statements << packed.Statement();

    TableBuilder perConcept(types, QStringLiteral("LIQUIDAP"));
    // Keyed the same way, with one row per employee and CONCEPTO.
    perConcept.Text(kEmployee, kEmployeeCodeWidth, true)
        .Integer(QStringLiteral("CONCEPTO"), true)
        .Number(QStringLiteral("CANTIDAD"))
        .Number(QStringLiteral("VALOR"))
        .Number(QStringLiteral("IMPORTE"))
        .Key({kEmployee, QStringLiteral("CONCEPTO")});
    statements << perConcept.Statement();

    TableBuilder complementary(types, QStringLiteral("DATOSCOM"));
    // EA is a 16-bit integer that keys the rows together with the employee code, so an employee
    // can have one row per EA value.
    complementary.Text(kEmployee, kEmployeeCodeWidth, true)
        .Small(QStringLiteral("EA"), true)
        .Text(QStringLiteral("NOMBRE"), 50)
        .Text(QStringLiteral("DEPINSEMP"), 50)
        .Number(QStringLiteral("IMPPS"))
        .Number(QStringLiteral("NOCORCONYUGE"))
        .Number(QStringLiteral("NOCORHIJOS"))
        .Number(QStringLiteral("NOCOROTROS"))
        .Text(QStringLiteral("EMPRESA1"), 50)
        .Text(QStringLiteral("CUIT1"), 13)
        .Number(QStringLiteral("NETO1"))
        .Number(QStringLiteral("NETO3"))
        .Number(QStringLiteral("IMPCM1"))
        .Number(QStringLiteral("IMPDGS1"))
        .Text(QStringLiteral("EMPRESA2"), 50)
        .Text(QStringLiteral("CUIT2"), 13)
        .Number(QStringLiteral("NETO2"))
        .Number(QStringLiteral("NETO4"))
        .Number(QStringLiteral("IMPCM2"))
        .Number(QStringLiteral("IMPDGS2"))
        .Text(QStringLiteral("OTRASD1"), 50)
        .Number(QStringLiteral("IMPOD1"))
        .Text(QStringLiteral("OTRASD2"), 50)
        .Number(QStringLiteral("IMPOD2"))
        .Text(QStringLiteral("OTRASD3"), 50)
        .Number(QStringLiteral("IMPOD3"))
        .Text(QStringLiteral("PSEGURO"), 50)
        .Number(QStringLiteral("GVIAJANTES"))
        .Text(QStringLiteral("DONAC1"), 50)
        .Number(QStringLiteral("IMPDD1"))
        .Text(QStringLiteral("DONAC2"), 50)
        .Number(QStringLiteral("IMPDD2"))
        .Key({kEmployee, QStringLiteral("EA")});
    statements << complementary.Statement();

    return statements;
}

QStringList TablesSchemaStatements(DatabaseKind kind)
{
    if (kind == DatabaseKind::None)
        return {};
    const ColumnTypes types = TypesFor(kind);
    TableBuilder parameters(types, QStringLiteral("TABLASS"));
    // FUNCION uses the long-text type of 255 characters, wider than the 100 characters
    // ReadParameter keeps of it.
    parameters.Text(QStringLiteral("CLAVE"), 20, true)
        .LongText(QStringLiteral("FUNCION"))
        .Number(QStringLiteral("VALOR"))
        .Key({QStringLiteral("CLAVE")});
    // A list of one statement, the same shape that PayrollSchemaStatements returns.
    return {parameters.Statement()};
}
