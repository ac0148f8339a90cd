// ganancias-bench-entradas: the time of the text fitting of the pages and of
// the SQL dialect translation on long and nested inputs, against their
// length. Both must grow in proportion to it (Google Benchmark's fitted
// complexity, "O(N)"): a 30,000-character name once took 30 seconds a page
// and 103 bytes of nested RIGHT$ took minutes.

#include "core/AppError.h"
#include "core/Configuration.h"
#include "data/SqlDialect.h"
#include "render/DrawingPrimitives.h"
#include "render/RecordingSurface.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QString Repeated(const QString& piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// An employee name of N characters in the name box of the front page
// (Arial 8, 78 mm), measured with the real fonts.
void FitName(benchmark::State& state, HorizontalAlignment hAlign)
{
    RecordingSurface surface;
    SetDrawingFont(surface, 100, QStringLiteral("Arial"), 8, false, false, false);
    const QString name = Repeated(QStringLiteral("GONZALEZ WILLIAMS, MARIA DEL MILAGRO "), state.range(0));
    for (auto _ : state) {
        double x = 29;
        double y = 40;
        DrawTextInBox(surface, PrinterScale(), name, hAlign, VerticalAlignment::Top, x, y, 78, 0);
        surface.texts.clear();
    }
    state.SetComplexityN(state.range(0));
}

void FitNameLeft(benchmark::State& state)
{
    FitName(state, HorizontalAlignment::Left);
}
void FitNameCentred(benchmark::State& state)
{
    FitName(state, HorizontalAlignment::Centre);
}
BENCHMARK(FitNameLeft)->RangeMultiplier(4)->Range(256, 65536)->Complexity(benchmark::oN);
BENCHMARK(FitNameCentred)->RangeMultiplier(4)->Range(256, 65536)->Complexity(benchmark::oN);

DialectSettings Engine(const char* name)
{
    DialectSettings dialect;
    dialect.engine = QString::fromLatin1(name);
    return dialect;
}

void Translate(benchmark::State& state, const DialectSettings& dialect, const QString& sql)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(TranslateSql(sql, dialect));
        } catch (const AppError&) {
            // a nested RIGHT$ is refused: the time to refuse it counts
        }
    }
    state.SetComplexityN(state.range(0));
}

// N levels of LEFT$( ... ,2): every ",1" goes before one comma.
void NestedLeft(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    Translate(state, Engine("SQL SERVER"),
              QStringLiteral("LEFT$(").repeated(depth) + QStringLiteral("X") + QStringLiteral(",2)").repeated(depth));
}
BENCHMARK(NestedLeft)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

// N levels of RIGHT$(: refused, in time that grows with the text only.
void NestedRight(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    Translate(state, Engine("SQL SERVER"),
              QStringLiteral("RIGHT$(").repeated(depth) + QStringLiteral("X") + QStringLiteral(",1)").repeated(depth));
}
BENCHMARK(NestedRight)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

// N levels of ROUND( on InterBase, where each removal exposes the next.
void NestedRoundRemoval(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    Translate(state, Engine("INTERBASE"),
              QStringLiteral("ROUND(").repeated(depth) + QStringLiteral("A") + QStringLiteral(",2)").repeated(depth));
}
BENCHMARK(NestedRoundRemoval)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

// The program's selection of employees repeated N times, on Oracle (every
// rule of the row, AS removal included).
void RepeatedSelection(benchmark::State& state)
{
    const QString selection = QStringLiteral(
        "SELECT EMPLEADO.NOMBRE, MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT, LEFT$(EMPLEADO.NOMBRE,10) AS N, "
        "RIGHT$(EMPLEADO.NROCUIL,1) AS D FROM EMPLEADO WHERE EMPLEADO.NOMBRE >= 'O''BRIEN AS SOCIO' ");
    Translate(state, Engine("ORACLE"), selection.repeated(state.range(0)));
}
BENCHMARK(RepeatedSelection)->RangeMultiplier(4)->Range(1, 256)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char* argv[])
{
    // The real fonts need a font database; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
