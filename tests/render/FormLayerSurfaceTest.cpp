/*
 * Exercises FormLayerSurface, a surface placed in front of a target surface in one of two modes.
 * Built with only a target, it gathers each mark a page draws into collected and draws nothing,
 * yet the target's position still moves as the page lays out. CommonOperations then intersects two
 * pages' collections into the form they share. Built with form counts, it draws only marks beyond
 * those counts, keeps the matched ones in leftOut and reports through HasWholeForm whether every
 * counted mark appeared. DrawOperations can then complete a page from leftOut.
 */
#include "render/FormLayerSurface.h"

#include "render/RecordingSurface.h"

#include <gtest/gtest.h>

namespace {

// A small page: a caption, a value, a grid line and a box. Only the value
// depends on the employee.
void DrawSmallPage(DrawingSurface& surface, const QString& value, bool withBox = true)
{
    DrawingFont caption;
    caption.bold = true;
    surface.SetFont(caption);
    surface.SetCurrentPosition(100, 200);
    surface.PrintLine(QStringLiteral("Apellido y nombre"));
    surface.PrintLine(QString()); // moves down only
    surface.SetFont(DrawingFont{});
    // Resetting to y 200 puts the value beside the caption; Collect's expected final y of 400 is
    // one line below this reset.
    surface.SetCurrentPosition(2000, 200);
    surface.PrintLine(value);
    surface.SetLineWidth(2);
    surface.Segment(0, 500, 9000, 0);
    if (withBox)
        surface.FilledRectangle(10, 10, 50, 50);
}

// Runs the page through a collecting surface and returns what it gathered. The target may receive
// empty texts that only move the position, but no visible text, segment or rectangle.
std::vector<DrawingOperation> Collect(const QString& value, bool withBox = true)
{
    RecordingSurface target(RecordingSurface::FixedMetrics{});
    FormLayerSurface collector(target);
    DrawSmallPage(collector, value, withBox);
    for (const auto& text : target.texts)
        EXPECT_TRUE(text.text.isEmpty()) << "collecting draws nothing: " << text.text.toStdString();
    EXPECT_TRUE(target.segments.empty() && target.rectangles.empty()) << "collecting draws nothing";
    // The page laid itself out as on the surface alone.
    EXPECT_EQ(target.CurrentY(), 200 + 200);
    return collector.collected;
}

// A multiset of operations: each equal operation raises its own count, so a mark drawn twice
// counts 2.
DrawingOperationCounts Counts(const std::vector<DrawingOperation>& operations)
{
    DrawingOperationCounts counts;
    for (const DrawingOperation& operation : operations)
        ++counts[operation];
    return counts;
}

TEST(FormLayerSurface, TheFormIsWhatTwoPagesShareAndEachPageDrawsOnlyItsOwnMarks)
{
    const std::vector<DrawingOperation> first = Collect(QStringLiteral("PÉREZ, JUAN"));
    ASSERT_EQ(first.size(), 4u); // two texts, a segment, a box; the empty line leaves no mark
    // Only the value differs between the two pages, so the form keeps the caption, segment and box
    // in drawing order.
    const std::vector<DrawingOperation> form = CommonOperations(first, Collect(QStringLiteral("GÓMEZ, ANA")));
    ASSERT_EQ(form.size(), 3u);
    EXPECT_EQ(form[0].text, QStringLiteral("Apellido y nombre"));
    EXPECT_TRUE(form[0].font.bold);
    EXPECT_EQ(form[1].kind, DrawingOperation::Kind::Segment);
    EXPECT_EQ(form[1].lineWidth, 2);
    EXPECT_EQ(form[2].kind, DrawingOperation::Kind::Rectangle);

    const DrawingOperationCounts counts = Counts(form);
    RecordingSurface target(RecordingSurface::FixedMetrics{});
    // Values mode: each page mark that matches a counted form mark is held back instead of drawn.
    FormLayerSurface values(target, counts);
    DrawSmallPage(values, QStringLiteral("LÓPEZ, EVA"));
    ASSERT_EQ(target.texts.size(), 2u);
    EXPECT_TRUE(target.texts[0].text.isEmpty()); // the empty line still moves the position
    EXPECT_EQ(target.texts[1].text, QStringLiteral("LÓPEZ, EVA"));
    EXPECT_EQ(target.texts[1].x, 2000);
    EXPECT_TRUE(target.segments.empty());
    EXPECT_TRUE(target.rectangles.empty());
    EXPECT_TRUE(values.HasWholeForm());
    EXPECT_EQ(values.leftOut.size(), 3u);
}

TEST(FormLayerSurface, APageWithoutPartOfTheFormIsCompletedFromWhatWasLeftOut)
{
    // This form holds all four marks of one page, including the value "x", which no later page
    // repeats.
    const DrawingOperationCounts counts = Counts(Collect(QStringLiteral("x")));
    RecordingSurface target(RecordingSurface::FixedMetrics{});
    FormLayerSurface values(target, counts);
    DrawSmallPage(values, QStringLiteral("y"), false); // no box on this page
    // The box is never drawn here, so one counted mark stays unmatched.
    EXPECT_FALSE(values.HasWholeForm());

    // Standing alone, the page draws what it left out, and only that.
    DrawOperations(target, values.leftOut);
    std::vector<QString> texts;
    for (const auto& text : target.texts)
        texts.push_back(text.text);
    // The empty line and "y" come from the values pass. The caption comes last, from replaying
    // leftOut at its recorded position and font. The form's "x" is not drawn because nothing
    // matched it.
    EXPECT_EQ(texts, (std::vector<QString>{QString(), QStringLiteral("y"), QStringLiteral("Apellido y nombre")}));
    EXPECT_EQ(target.texts.back().x, 100);
    EXPECT_EQ(target.texts.back().y, 200);
    EXPECT_TRUE(target.texts.back().font.bold);
    ASSERT_EQ(target.segments.size(), 1u);
    EXPECT_EQ(target.segments[0].lineWidth, 2);
    EXPECT_TRUE(target.rectangles.empty());
}

TEST(FormLayerSurface, AMarkDrawnMoreOftenThanTheFormHasItIsTheEmployees)
{
    // The same caption twice on the form, three times on a page: the third
    // belongs to the page; a page that draws it once lacks part of the form.
    DrawingOperation caption;
    caption.text = QStringLiteral("$");
    caption.x = 10;
    caption.y = 20;
    const DrawingOperationCounts form = Counts({caption, caption});
    const auto draw = [&caption](DrawingSurface& surface, int times) {
        for (int i = 0; i < times; ++i) {
            surface.SetCurrentPosition(caption.x, caption.y);
            surface.PrintLine(caption.text);
        }
    };
    const struct {
        int times;
        size_t drawn;
        bool whole;
    } cases[] = {{3, 1, true}, {2, 0, true}, {1, 0, false}};
    for (const auto& c : cases) {
        RecordingSurface target(RecordingSurface::FixedMetrics{});
        FormLayerSurface values(target, form);
        draw(values, c.times);
        EXPECT_EQ(target.texts.size(), c.drawn) << c.times;
        EXPECT_EQ(values.HasWholeForm(), c.whole) << c.times;
    }
    // Common operations keep the lesser count of each mark: min(3, 2) = 2.
    EXPECT_EQ(CommonOperations({caption, caption, caption}, {caption, caption}).size(), 2u);
}

TEST(FormLayerSurface, ReplayingLeavesTheSurfacesStateAsItWas)
{
    RecordingSurface surface(RecordingSurface::FixedMetrics{});
    DrawingFont font;
    font.name = QStringLiteral("Times New Roman");
    surface.SetFont(font);
    surface.SetLineWidth(3);
    surface.SetCurrentPosition(7, 9);
    DrawingOperation text;
    text.text = QStringLiteral("F.649");
    text.font.size = 12;
    DrawingOperation segment;
    segment.kind = DrawingOperation::Kind::Segment;
    segment.lineWidth = 1;
    // Replay draws each operation in its own font and line width, then restores the font, line
    // width and position set just before.
    DrawOperations(surface, {text, segment});
    EXPECT_EQ(surface.Font().name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(surface.LineWidth(), 3);
    EXPECT_EQ(surface.CurrentX(), 7);
    EXPECT_EQ(surface.CurrentY(), 9);
    ASSERT_EQ(surface.texts.size(), 1u);
    EXPECT_EQ(surface.texts[0].font.size, 12);
    ASSERT_EQ(surface.segments.size(), 1u);
    EXPECT_EQ(surface.segments[0].lineWidth, 1);
}

} // namespace
