#pragma once

#include "engine/run/PageContent.h"
#include "render/CertificateSettings.h"
#include "render/DrawingPrimitives.h"
#include "render/PageLayout.h"
#include "render/RecordingSurface.h"
#include "support/QtPrinters.h"

#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

// Fonts and printers need the graphical part of Qt (offscreen in the tests).
inline void EnsureGuiApplication()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "render_test";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
}

// What each font of the certificate must be, written out here rather than
// taken from the drawing code.
inline DrawingFont ExpectedFont(CertificateFont font)
{
    switch (font) {
    case CertificateFont::Title18Black:
        return DrawingFont{QStringLiteral("Arial Black"), 18, true};
    case CertificateFont::Bold6:
        return DrawingFont{QStringLiteral("Arial"), 6, true};
    case CertificateFont::Regular6:
        return DrawingFont{QStringLiteral("Arial"), 6, false};
    case CertificateFont::Bold7:
        return DrawingFont{QStringLiteral("Arial"), 7, true};
    case CertificateFont::Regular7:
        return DrawingFont{QStringLiteral("Arial"), 7, false};
    case CertificateFont::Bold8:
        return DrawingFont{QStringLiteral("Arial"), 8, true};
    case CertificateFont::Regular8:
        return DrawingFont{QStringLiteral("Arial"), 8, false};
    }
    return {};
}

// A text the layout puts in the box (x, y, w) with alignment L, R or C and
// one of the page's fonts. y < 0: the line below the previous entry's.
struct ExpectedText {
    CertificateFont font;
    double x;
    double y;
    double w;
    char align;
    QString text;
};

constexpr double kTwipsTolerance = 0.5;

// Finds the drawn text with that content at or after `from` (drawing order).
inline const RecordingSurface::TextRecord* FindText(const RecordingSurface& surface, const QString& text,
                                                    std::optional<double> top = std::nullopt)
{
    for (const auto& record : surface.texts) {
        if (record.text == text && (!top || std::abs(record.y - *top) < kTwipsTolerance))
            return &record;
    }
    return nullptr;
}

// Checks that each expected text was drawn whole, in its font, with its top
// at the box's top and its left edge where the alignment puts it.
inline void ExpectTexts(const RecordingSurface& surface, double scale, const std::vector<ExpectedText>& expected)
{
    double nextTop = 0;
    for (const ExpectedText& e : expected) {
        const double top = e.y < 0 ? nextTop : e.y * scale;
        const auto* record = FindText(surface, e.text, top);
        if (!record) {
            ADD_FAILURE() << "not drawn at y " << top / scale << " mm: " << e.text.toStdString();
            continue;
        }
        SCOPED_TRACE(e.text.toStdString());
        const DrawingFont font = ExpectedFont(e.font);
        EXPECT_EQ(record->font.name, font.name);
        EXPECT_DOUBLE_EQ(record->font.size, font.size);
        EXPECT_EQ(record->font.bold, font.bold);
        EXPECT_FALSE(record->font.italic);
        EXPECT_FALSE(record->font.underline);
        double left = e.x * scale;
        if (e.align == 'R')
            left = (e.x + e.w) * scale - record->width;
        else if (e.align == 'C')
            left = (e.x + e.w / 2) * scale - record->width / 2;
        EXPECT_NEAR(record->x, left, kTwipsTolerance);
        EXPECT_LE(record->width, e.w * scale + kTwipsTolerance) << "wider than its box";
        nextTop = record->y + record->height;
    }
}

struct ExpectedSegment {
    double x;
    double y;
    double dx;
    double dy;
};

inline ::testing::AssertionResult SameSegment(const RecordingSurface::SegmentRecord& drawn, const ExpectedSegment& e,
                                              double scale)
{
    const bool same =
        std::abs(drawn.x - e.x * scale) < kTwipsTolerance && std::abs(drawn.y - e.y * scale) < kTwipsTolerance
        && std::abs(drawn.dx - e.dx * scale) < kTwipsTolerance && std::abs(drawn.dy - e.dy * scale) < kTwipsTolerance;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn (" << drawn.x / scale << ", " << drawn.y / scale << ") by ("
                                         << drawn.dx / scale << ", " << drawn.dy / scale << "), expected (" << e.x
                                         << ", " << e.y << ") by (" << e.dx << ", " << e.dy << ")";
}

// The four segments of DrawBox in its order.
inline void AppendBox(std::vector<ExpectedSegment>& segments, double x, double y, double w, double h)
{
    segments.push_back({x, y, w, 0});
    segments.push_back({x, y, 0, h});
    segments.push_back({x + w, y, 0, h});
    segments.push_back({x, y + h, w, 0});
}

// What a page test draws: the employee's content and what both pages print
// besides it.
struct PageToDraw {
    PageContent content;
    CertificateSettings settings;
};
