#pragma once

#include "render/DrawingSurface.h"

#include <QHash>
#include <QString>

#include <vector>

// One thing a page draws, with everything that decides how it looks: a text
// with its font and top-left corner, a segment with its line width, or a
// filled rectangle. Two operations that compare equal leave the same marks.
struct DrawingOperation {
    enum class Kind { Text, Segment, Rectangle };
    Kind kind = Kind::Text;
    QString text;
    DrawingFont font;
    double x = 0;
    double y = 0;
    double dx = 0;
    double dy = 0;
    int lineWidth = 1;

    bool operator==(const DrawingOperation& other) const;
};
size_t qHash(const DrawingOperation& operation, size_t seed = 0) noexcept;

// Operations counted by what they draw, so that a text drawn twice at the
// same place counts twice.
using DrawingOperationCounts = QHash<DrawingOperation, int>;

// The operations of `first` that `second` also has, in the order of `first`:
// what two drawings share.
std::vector<DrawingOperation> CommonOperations(const std::vector<DrawingOperation>& first,
                                               const std::vector<DrawingOperation>& second);

// Replays operations on a surface as the page drew them; the surface's font,
// line width and position are left as they were.
void DrawOperations(DrawingSurface& surface, const std::vector<DrawingOperation>& operations);

// A surface in front of another that separates a page into the form (the
// grid and captions every certificate of a run shares, drawn once and reused
// on every page) and the employee's own marks. Measuring, fonts and
// positions always reach the surface behind, so the page lays itself out
// exactly as it would on that surface alone.
//
// Collecting: nothing is drawn; every operation is kept in `collected`.
// Values: the operations of the form are left out (and kept in
// `leftOut`), every other one is drawn. A page that does not draw every
// operation of the form cannot stand on it: HasWholeForm says so, and the
// page is completed by drawing `leftOut` too.
class FormLayerSurface final : public DrawingSurface {
public:
    // Keeps every operation, draws nothing.
    explicit FormLayerSurface(DrawingSurface& target);
    // Draws what is not in `form`.
    FormLayerSurface(DrawingSurface& target, const DrawingOperationCounts& form);

    void SetFont(const DrawingFont& font) override { target_.SetFont(font); }
    DrawingFont Font() const override { return target_.Font(); }
    double TextWidth(const QString& text) const override { return target_.TextWidth(text); }
    double TextHeight(const QString& text) const override { return target_.TextHeight(text); }
    double CurrentX() const override { return target_.CurrentX(); }
    double CurrentY() const override { return target_.CurrentY(); }
    void SetCurrentPosition(double x, double y) override { target_.SetCurrentPosition(x, y); }
    void PrintLine(const QString& text) override;
    void SetLineWidth(int pixels) override { target_.SetLineWidth(pixels); }
    int LineWidth() const override { return target_.LineWidth(); }
    void Segment(double x, double y, double dx, double dy) override;
    void FilledRectangle(double x, double y, double dx, double dy) override;

    // Every operation of the form was drawn on this page, as often as the
    // form has it.
    bool HasWholeForm() const;

    std::vector<DrawingOperation> collected;
    std::vector<DrawingOperation> leftOut;

private:
    // True when the operation belongs to the form (and is now counted).
    bool TakenByForm(const DrawingOperation& operation);

    DrawingSurface& target_;
    const DrawingOperationCounts* form_ = nullptr;
    DrawingOperationCounts met_;
    qsizetype formSize_ = 0;
};
