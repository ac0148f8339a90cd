#include "tools/demo/DemoTables.h"

#include "core/TextFields.h"
#include "engine/parameters/GeneralParameters.h"

#include <QDate>
#include <QHash>

#include <algorithm>

const std::array<DemoDeductionRow, 11> kDemoDeductionRows = {{
    {"", 0, 0, 0},
    {"GANANCIA NO IMP", 15552.00, 15552.00, 0},
    {"DEDUC.ESPECIAL", 74649.60, 74649.60, 0},
    {"CÓNYUGE", 17280.00, 17280.00, 0},
    {"HIJOS", 8640.00, 8640.00, 0},
    {"OTRAS CARGAS", 8640.00, 8640.00, 0},
    {"SEGURO DE VIDA", 996.23, 996.23, 0},
    {"SIN USO", 0, 0, 0},
    // current 5: % of the net income capping medical fees; previous 40: %
    // of medical fees and rent deductible; VALOR 5: cap of medical insurance.
    {"GASTOS MÉDICOS", 40, 5, 5},
    // VALOR 5: % of the net income capping donations.
    {"INT.HIPOTECAR.", 20000.00, 20000.00, 5},
    {"SEGURO RETIRO", 1261.16, 1261.16, 0},
}};

const std::array<DemoBracket, 7> kDemoScale = {{
    // The single reduction band takes every income and reduces nothing:
    // in 2014 and 2015 the personal deductions were not reduced by income.
    {9, 10000, 0, 0, 999999999},
    {14, 20000, 900, 0, 0},
    {19, 30000, 2300, 0, 0},
    {23, 60000, 4200, 0, 0},
    {27, 90000, 11100, 0, 0},
    {31, 120000, 19200, 0, 0},
    {35, 999999999, 28500, 0, 0},
}};

const QList<DemoConcept> kDemoConcepts = {
    {1, "SUELDO BÁSICO", '+'},
    {2, "ANTIGÜEDAD", '+'},
    {3, "PRESENTISMO", '+'},
    {10, "HORAS EXTRA 50%", '+'},
    {11, "HORAS EXTRA 100%", '+'},
    {12, "HORAS NOCTURNAS", '+'},
    {20, "VACACIONES", '+'},
    {30, "S.A.C.", '+'},
    {40, "ADICIONAL POR TÍTULO", '+'},
    {41, "ADICIONAL IDIOMA", '+'},
    {50, "COMISIONES", '+'},
    {100, "DESCUENTO INASISTENCIAS", '-'},
    {150, "ASIGNACIÓN POR HIJO", ' '},
    {151, "ASIGNACIÓN ESCOLAR", ' '},
    {210, "PREMIO PRODUCTIVIDAD", '+'},
    {211, "PREMIO ASISTENCIA", '+'},
    {220, "ZONA DESFAVORABLE", '+'},
    {250, "INDEMNIZACIÓN ANTIGÜEDAD", ' '},
    {260, "PREAVISO", '+'},
    {261, "VACACIONES NO GOZADAS", '+'},
    {270, "AJUSTE RETROACTIVO", '+'},
    {300, "REINTEGRO DE GASTOS", ' '},
    {329, "AJUSTE REDONDEO", ' '},
    {330, "JUBILACIÓN 11%", ' '},
    {331, "LEY 19.032 3%", ' '},
    {333, "OBRA SOCIAL 3%", ' '},
    {335, "ADICIONAL OBRA SOCIAL", ' '},
    {337, "PLAN SUPERADOR O.SOCIAL", ' '},
    {340, "CUOTA SINDICAL", ' '},
    {341, "SEGURO DE VIDA OBLIG.", ' '},
    {342, "APORTE SOLIDARIO", ' '},
    {345, "EMBARGO JUDICIAL", ' '},
    {346, "PRÉSTAMO PERSONAL", ' '},
    {347, "ANTICIPO DE SUELDO", ' '},
    {348, "IMPUESTO A LAS GANANCIAS", ' '},
};

const std::array<DemoProvince, 24> kDemoProvinces = {{
    {"00", "CIUDAD AUTÓNOMA BUENOS AIRES"},
    {"01", "BUENOS AIRES"},
    {"02", "CATAMARCA"},
    {"03", "CÓRDOBA"},
    {"04", "CORRIENTES"},
    {"05", "ENTRE RÍOS"},
    {"06", "JUJUY"},
    {"07", "MENDOZA"},
    {"08", "LA RIOJA"},
    {"09", "SALTA"},
    {"10", "SAN JUAN"},
    {"11", "SAN LUIS"},
    {"12", "SANTA FE"},
    {"13", "SANTIAGO DEL ESTERO"},
    {"14", "TUCUMÁN"},
    {"16", "CHACO"},
    {"17", "CHUBUT"},
    {"18", "FORMOSA"},
    {"19", "MISIONES"},
    {"20", "NEUQUÉN"},
    {"21", "LA PAMPA"},
    {"22", "RÍO NEGRO"},
    {"23", "SANTA CRUZ"},
    {"24", "TIERRA DEL FUEGO"},
}};

namespace {

// A fixed-position text as the payroll system lays out its parameter rows.
class FixedText {
public:
    explicit FixedText(int width) : text_(width, QLatin1Char(' ')) {}

    // Left-aligned text cut to the field.
    FixedText& Put(int first, int last, const QString& value)
    {
        const int width = last - first + 1;
        text_.replace(first - 1, width, value.left(width).leftJustified(width, QLatin1Char(' ')));
        return *this;
    }
    // Right-aligned number with "." as decimal point.
    FixedText& PutNumber(int first, int last, double value, int decimals = 2)
    {
        const int width = last - first + 1;
        return Put(first, last, QString::number(value, 'f', decimals).rightJustified(width, QLatin1Char(' ')));
    }
    // The stored form: trailing blanks are not kept by the table.
    QString Stored() const { return TrimTrailingBlanks(text_); }

private:
    QString text_;
};

QString Key(const char* prefix, int number, int digits)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

// One accumulator definition of group GC: the first line ("0") holds a
// description, "M" at 18 when the target starts from zero, items from 20;
// a continuation line holds items from position 1.
struct AccumulatorDefinition {
    int targetSlot;
    char line;
    const char* description;
    bool startFromZero;
    const char* items;
};

const AccumulatorDefinition kDefinitions[] = {
    // Union fees and compulsory life insurance of the liquidation in progress
    // are other deductions of the employee; the solidarity contribution too.
    {65, '0', "OTRAS DEDUCCIONES", false, "+340341"},
    {65, '1', "", false, "+342342"},
    // Severance pay is exempt remuneration.
    {85, '0', "REM. EXENTAS", false, "+250250"},
    // A control subtotal of the payroll office (gross less contributions) in
    // a slot the certificate does not read.
    {99, '0', "NETO DE CONTROL", true, "+A49A49-A50A50-A64A64"},
};

} // namespace

const DemoConcept* FindDemoConcept(int number)
{
    for (const DemoConcept& item : kDemoConcepts) {
        if (item.number == number)
            return &item;
    }
    return nullptr;
}

int CuitCheckDigit(const QString& tenDigits)
{
    static constexpr int kWeights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    if (tenDigits.size() != 10)
        return -1;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = tenDigits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        sum += (c.unicode() - '0') * kWeights[i];
    }
    const int check = 11 - sum % 11;
    return check == 11 ? 0 : check;
}

QString FormatCuit(int prefix, int number)
{
    const QString prefixText = QStringLiteral("%1").arg(prefix, 2, 10, QLatin1Char('0'));
    const QString numberText = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
    const int check = CuitCheckDigit(prefixText + numberText);
    if (check < 0 || check > 9)
        return {};
    return QStringLiteral("%1-%2-%3").arg(prefixText, numberText).arg(check);
}

GeneralParameters DemoGeneralParameters()
{
    GeneralParameters p;
    p.presentedYear = kDemoFiscalYear;
    p.accumulatedMonths = 12;
    p.previousYearMode = false;
    p.listAllEmployees = false;
    p.employerName = QString::fromUtf8(kDemoCompanyName);
    p.employerCuit = FormatCuit(30, 71234567);
    p.taxOffice = QStringLiteral("AGENCIA N° 10");
    p.periodFrom = QDate(kDemoFiscalYear, 1, 1);
    p.periodTo = QDate(kDemoFiscalYear, 12, 31);
    p.signatoryName = QStringLiteral("FERNÁNDEZ, CLAUDIA INÉS");
    p.signatoryRole = QStringLiteral("JEFA DE LIQUIDACIÓN DE HABERES");
    p.fiscalPeriod = kDemoFiscalYear;
    p.placeAndDate = QStringLiteral("CIUDAD AUTÓNOMA DE BUENOS AIRES, 29/02/2016");
    p.remarks = QStringLiteral("Empresa de demostración: todos los datos son ficticios.");
    p.baseAmountF1357 = 500000;
    return p;
}

// data table: the rows of the demo parameter table, in their stored order.
QList<TablesRow> DemoTablesRows()
{
    QList<TablesRow> rows;

    // The company key of the payroll system.
    rows.append({QStringLiteral("QV00100"),
                 FixedText(100)
                     .Put(1, 50, QString::fromUtf8(kDemoCompanyName))
                     .Put(61, 64, QLatin1String(kDemoInstallationCode))
                     .Put(66, 66, QLatin1String(kDemoTableVariant))
                     .Stored(),
                 0});

    // Provinces.
    for (const DemoProvince& province : kDemoProvinces)
        rows.append({QStringLiteral("QV051") + QLatin1String(province.code), QString::fromUtf8(province.name), 0});

    // Gross-remuneration sign of each concept up to 329: the payroll keeps a
    // row for every concept number, without a sign for those it does not use.
    QHash<int, const DemoConcept*> concepts;
    for (const DemoConcept& item : kDemoConcepts)
        concepts.insert(item.number, &item);
    for (int number = 1; number <= 329; ++number) {
        const DemoConcept* item = concepts.value(number);
        rows.append({Key("QV011", number, 3),
                     FixedText(27)
                         .Put(1, 26,
                              item ? QString::fromUtf8(item->description)
                                   : QStringLiteral("CONCEPTO %1").arg(number, 3, 10, QLatin1Char('0')))
                         .Put(27, 27, QString(QLatin1Char(item ? item->grossSign : ' ')))
                         .Stored(),
                     0});
    }

    // Deduction rows.
    for (int i = 1; i <= 10; ++i) {
        const DemoDeductionRow& row = kDemoDeductionRows[static_cast<size_t>(i)];
        FixedText text(100);
        text.Put(1, 15, QString::fromUtf8(row.description))
            .PutNumber(16, 30, row.previousAmount)
            .PutNumber(31, 45, row.currentAmount);
        if (i == 1)
            text.Put(91, 99, QLatin1String(kDemoProrationFlags));
        rows.append({Key("QV121", i, 2), text.Stored(), row.rowValue});
    }

    // The art. 90 scale: QV12111-QV12117 for 2015, QV12151-QV12157 for 2014.
    for (int set = 0; set < 2; ++set) {
        for (int slot = 1; slot <= static_cast<int>(kDemoScale.size()); ++slot) {
            const DemoBracket& bracket = kDemoScale[static_cast<size_t>(slot - 1)];
            FixedText text(91);
            text.Put(1, 10, QStringLiteral("TRAMO %1").arg(slot))
                .PutNumber(11, 15, bracket.rate)
                .PutNumber(16, 30, bracket.upperLimit)
                .PutNumber(31, 45, bracket.fixedAmount);
            if (bracket.reductionLimit > 0)
                text.PutNumber(71, 76, bracket.reductionPercent).PutNumber(77, 91, bracket.reductionLimit);
            rows.append({Key(set == 0 ? "QV1211" : "QV1215", slot, 1), text.Stored(), 0});
        }
    }

    // Health concepts and the category-6 increase.
    {
        FixedText text(50);
        text.Put(1, 30, QStringLiteral("INCREMENTO DEDUCCIONES"));
        QString healthConcepts;
        for (int item : kDemoHealthConcepts)
            healthConcepts += QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0'));
        text.Put(31, 45, healthConcepts).PutNumber(46, 50, kDemoIncreasePercent);
        rows.append({QStringLiteral("QV12199"), text.Stored(), 0});
    }

    // Accumulator definitions of group GC.
    for (const AccumulatorDefinition& definition : kDefinitions) {
        const QString key = QStringLiteral("QVAP1GC%1%2")
                                .arg(definition.targetSlot, 3, 10, QLatin1Char('0'))
                                .arg(QChar(QLatin1Char(definition.line)));
        FixedText text(100);
        if (definition.line == '0') {
            text.Put(1, 17, QString::fromUtf8(definition.description));
            if (definition.startFromZero)
                text.Put(18, 18, QStringLiteral("M"));
            text.Put(20, 89, QLatin1String(definition.items));
        } else {
            text.Put(1, 84, QLatin1String(definition.items));
        }
        rows.append({key, text.Stored(), 0});
    }

    // The certificate's general parameters, in the store's own layout.
    const GeneralParameters parameters = DemoGeneralParameters();
    for (int row = 1; row <= 6; ++row) {
        rows.append({QStringLiteral("F64910%1").arg(row), TrimTrailingBlanks(GeneralParametersRowText(parameters, row)),
                     row == 6 ? parameters.baseAmountF1357 : 0.0});
    }

    std::sort(rows.begin(), rows.end(), [](const TablesRow& a, const TablesRow& b) { return a.key < b.key; });
    return rows;
}
