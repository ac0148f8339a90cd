#include "render/DrawingPrimitives.h"
#include "render/DrawingSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A surface whose characters have widths of their own (a W is wider than an
// i, as in the real fonts) and that counts how many characters it measured:
// the work of fitting a text, whatever the machine's speed.
class ProportionalSurface final : public DrawingSurface {
public:
    static double CharacterWidth(QChar c)
    {
        if (c == QLatin1Char('W') || c == QLatin1Char('M'))
            return 190;
        if (c == QLatin1Char('i') || c == QLatin1Char('l') || c == QLatin1Char('.') || c == QLatin1Char(','))
            return 40;
        if (c == QLatin1Char(' '))
            return 50;
        if (c.isDigit())
            return 100;
        return c.unicode() < 128 ? 120 : 150;
    }

    void SetFont(const DrawingFont& font) override { font_ = font; }
    DrawingFont Font() const override { return font_; }
    double TextWidth(const QString& text) const override
    {
        measuredCharacters += text.size();
        double width = 0;
        for (QChar c : text)
            width += CharacterWidth(c);
        return width;
    }
    double TextHeight(const QString&) const override { return 200; }
    double CurrentX() const override { return x_; }
    double CurrentY() const override { return y_; }
    void SetCurrentPosition(double x, double y) override
    {
        x_ = x;
        y_ = y;
    }
    void PrintLine(const QString& text) override
    {
        printed.push_back(text);
        x_ = 0;
        y_ += 200;
    }
    void SetLineWidth(int) override {}
    int LineWidth() const override { return 1; }
    void Segment(double, double, double, double) override {}
    void FilledRectangle(double, double, double, double) override {}

    mutable qint64 measuredCharacters = 0;
    std::vector<QString> printed;

private:
    DrawingFont font_;
    double x_ = 0;
    double y_ = 0;
};

// The rule as the certificate defines it, one character at a time.
QString OneAtATime(const QString& text, HorizontalAlignment hAlign, double available)
{
    QString shown = text.trimmed();
    ProportionalSurface measure;
    while (!shown.isEmpty() && measure.TextWidth(shown) > available) {
        const bool dropLast =
            hAlign == HorizontalAlignment::Left || (hAlign == HorizontalAlignment::Centre && shown.size() % 2 == 0);
        if (dropLast)
            shown.chop(1);
        else
            shown.remove(0, 1);
    }
    return shown;
}

QString Repeated(const QString& piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

constexpr double kScale = 100; // twips per millimetre: 120 twips is 1.2 mm

QString Drawn(ProportionalSurface& surface, const QString& text, HorizontalAlignment hAlign, double boxWidth)
{
    double x = 10;
    double y = 20;
    DrawTextInBox(surface, kScale, text, hAlign, VerticalAlignment::Top, x, y, boxWidth, 0);
    return surface.printed.back();
}

const HorizontalAlignment kAlignments[] = {HorizontalAlignment::Left, HorizontalAlignment::Right,
                                           HorizontalAlignment::Centre};

TEST(TextFittingTest, CutsExactlyAsOneCharacterAtATime)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("W"),
        QStringLiteral("ABCDEF"),
        QStringLiteral("ABCDEFG"),
        QStringLiteral("   PEREZ, JUAN   "),
        QStringLiteral("123456789012.34"),
        QStringLiteral("-999999999999.99"),
        QStringLiteral("WWWWiiiiWWWWiiiiWWWW"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiW"),
        QStringLiteral("ÑANDÚ ÁVILA, MARÍA JOSÉ DEL ROSARIO"),
        Repeated(QStringLiteral("GONZALEZ WILLIAMS, MILAGROS "), 999),
        Repeated(QStringLiteral("Wi "), 1500),
        Repeated(QStringLiteral("Av. Libertador "), 2000),
    };
    const double boxes[] = {0.1, 0.5, 1.2, 4, 8, 17, 17.5, 56, 146, 400};
    for (const QString& text : texts) {
        for (HorizontalAlignment hAlign : kAlignments) {
            for (double box : boxes) {
                ProportionalSurface surface;
                EXPECT_EQ(Drawn(surface, text, hAlign, box), OneAtATime(text, hAlign, box * kScale))
                    << "length " << text.size() << ", alignment " << static_cast<int>(hAlign) << ", box " << box;
            }
        }
    }
}

// The characters that are left once the rule has taken off `removed` ones,
// by counting which end each removal takes; nothing is measured.
QString Remaining(const QString& trimmed, qsizetype removed, HorizontalAlignment hAlign)
{
    qsizetype front = 0;
    qsizetype back = trimmed.size();
    for (qsizetype k = 0; k < removed; ++k) {
        const bool dropLast =
            hAlign == HorizontalAlignment::Left || (hAlign == HorizontalAlignment::Centre && (back - front) % 2 == 0);
        if (dropLast)
            --back;
        else
            ++front;
    }
    return trimmed.mid(front, back - front);
}

// Names of tens of thousands of characters (a name, a street and a locality
// of 10,000 each took 14 seconds a page; one of 800,000 took seconds even
// when measured whole once): the surface measures texts about the size of
// the box, a few dozen times what is drawn whatever the length of the text,
// and the text still is the longest cut that fits.
TEST(TextFittingTest, LongTextsAreMeasuredAFewTimesTheirLengthAndCutAsTheRuleSays)
{
    const QString texts[] = {
        Repeated(QStringLiteral("PEREZ GOMEZ, JUAN CARLOS "), 30000),
        Repeated(QStringLiteral("W"), 30001),
        Repeated(QStringLiteral("ilMi W,"), 100000),
        QString(20000, QLatin1Char(' ')) + QStringLiteral("FIN"),
    };
    for (const QString& text : texts) {
        const QString trimmed = text.trimmed();
        for (HorizontalAlignment hAlign : kAlignments) {
            for (double box : {2.0, 17.0, 146.0}) {
                ProportionalSurface surface;
                const QString drawn = Drawn(surface, text, hAlign, box);
                EXPECT_LE(surface.measuredCharacters, 40 * (drawn.size() + 64))
                    << "length " << text.size() << ", alignment " << static_cast<int>(hAlign) << ", box " << box;

                const qsizetype removed = trimmed.size() - drawn.size();
                EXPECT_EQ(drawn, Remaining(trimmed, removed, hAlign));
                ProportionalSurface measure;
                EXPECT_LE(measure.TextWidth(drawn), box * kScale);
                if (removed > 0) {
                    EXPECT_GT(measure.TextWidth(Remaining(trimmed, removed - 1, hAlign)), box * kScale);
                }
            }
        }
    }
}

} // namespace
