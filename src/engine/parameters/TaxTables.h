#pragma once

#include <QString>
#include <array>

// One bracket of the tax scale, with the reduction band sharing its row.
struct TaxBracket {
    double rate = 0;
    double upperLimit = 0;
    double fixedAmount = 0;
    double reductionPercent = 0;
    double reductionLimit = 0;
};

// Set 0 the current fiscal year, set 1 the previous one; slots 0-10.
struct TaxScale {
    std::array<std::array<TaxBracket, 11>, 2> sets{};
};

struct ParameterRow {
    double currentAmount = 0;
    double previousAmount = 0;
    double rowValue = 0;
};

struct LiquidationParameters {
    std::array<ParameterRow, 11> rows{};
    QString prorationFlags;
    double increaseFactor = 0;
};

// 100 entries: the 2-character province code followed by its name.
struct ProvinceTable {
    std::array<QString, 100> entries;
};

class CompanySession;

// Loaders of the liquidation tables from TABLASS, called when a run starts.
// Each returns 0, or the error number after its message box (titled with the
// main window's caption). The province loader has no failure of its own.
int LoadLiquidationParameters(CompanySession& company);
int LoadTaxScale(CompanySession& company);
int LoadProvinceTable(CompanySession& company);

// Trimmed name of the province whose entry starts with the code (letter case
// ignored); empty when there is none.
QString ProvinceName(const ProvinceTable& table, const QString& code);

// a when a < b, else b; a when a > b, else b.
double MinOf(double a, double b);
double MaxOf(double a, double b);
