/*
 * Compares and hashes drawing operations, and separates a page's drawing into a shared form and
 * the employee's own marks. A FormLayerSurface built without a form draws nothing and records
 * every operation in `collected`. CommonOperations can intersect recorded drawings, and the
 * result, counted into a DrawingOperationCounts, can serve as a form. A FormLayerSurface built
 * with that form suppresses form operations up to their counts and draws everything else.
 * DrawOperations replays a list of operations on any surface.
 */
#include "render/FormLayerSurface.h"

#include "core/TextHash.h"

#include <QHashFunctions>

// Fields the kind does not use keep their defaults, so they compare equal. Positions are compared
// as exact doubles, so a segment off by a rounding error is a different operation.
bool DrawingOperation::operator==(const DrawingOperation& other) const
{
    return kind == other.kind && x == other.x && y == other.y && dx == other.dx && dy == other.dy
           && lineWidth == other.lineWidth && text == other.text && font == other.font;
}

// Uses the same fields as operator==, so operations that compare equal always hash equal.
size_t qHash(const DrawingOperation& operation, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(operation.kind), TextHash(operation.text), operation.x, operation.y,
                      operation.dx, operation.dy, operation.lineWidth, operation.font);
}

// Intersects the two lists as multisets. For example, if first is A, A, B and second is A, C, the
// result is a single A.
std::vector<DrawingOperation> CommonOperations(const std::vector<DrawingOperation>& first,
                                               const std::vector<DrawingOperation>& second)
{
    DrawingOperationCounts available;
    for (const DrawingOperation& operation : second)
        ++available[operation];
    std::vector<DrawingOperation> common;
    for (const DrawingOperation& operation : first) {
        const auto found = available.find(operation);
        // Copies in `second` that an earlier match already used are no longer available.
        if (found == available.end() || found.value() == 0)
            continue;
        --found.value();
        common.push_back(operation);
    }
    return common;
}

void DrawOperations(DrawingSurface& surface, const std::vector<DrawingOperation>& operations)
{
    // The font, line width and position are saved here and restored after the loop, so replaying
    // leaves the caller's state unchanged.
    const DrawingFont font = surface.Font();
    const int lineWidth = surface.LineWidth();
    const double x = surface.CurrentX();
    const double y = surface.CurrentY();
    for (const DrawingOperation& operation : operations) {
        switch (operation.kind) {
        case DrawingOperation::Kind::Text:
            surface.SetFont(operation.font);
            surface.SetCurrentPosition(operation.x, operation.y);
            surface.PrintLine(operation.text);
            break;
        case DrawingOperation::Kind::Segment:
            if (surface.LineWidth() != operation.lineWidth)
                surface.SetLineWidth(operation.lineWidth);
            surface.Segment(operation.x, operation.y, operation.dx, operation.dy);
            break;
        // A rectangle does not depend on the line width.
        case DrawingOperation::Kind::Rectangle:
            surface.FilledRectangle(operation.x, operation.y, operation.dx, operation.dy);
            break;
        }
    }
    surface.SetFont(font);
    surface.SetLineWidth(lineWidth);
    surface.SetCurrentPosition(x, y);
}

FormLayerSurface::FormLayerSurface(DrawingSurface& target) : target_(target) {}

// formSize_ is the total of all counts, so HasWholeForm can compare it with leftOut. For example,
// a form {A: 2, B: 1} gives 3.
FormLayerSurface::FormLayerSurface(DrawingSurface& target, const DrawingOperationCounts& form)
    : target_(target), form_(&form)
{
    for (const int count : form)
        formSize_ += count;
}

bool FormLayerSurface::TakenByForm(const DrawingOperation& operation)
{
    // In collecting mode every operation is reported as taken, so nothing reaches the target.
    if (!form_) {
        collected.push_back(operation);
        return true;
    }
    const auto inForm = form_->constFind(operation);
    if (inForm == form_->constEnd())
        return false;
    // met_ counts how often each form operation was suppressed on this page. With a form count of
    // 2, the third identical A is drawn.
    int& met = met_[operation];
    if (met == inForm.value())
        return false; // drawn more often than the form has it
    ++met;
    leftOut.push_back(operation);
    return true;
}

void FormLayerSurface::PrintLine(const QString& text)
{
    DrawingOperation operation;
    operation.kind = DrawingOperation::Kind::Text;
    operation.text = text;
    operation.font = target_.Font();
    operation.x = target_.CurrentX();
    operation.y = target_.CurrentY();
    // An empty line only moves the position: it leaves no mark to share.
    if (text.isEmpty() || !TakenByForm(operation)) {
        target_.PrintLine(text);
        return;
    }
    // Moves the position as PrintLine would (x to 0, y down by the text height), so the following
    // lines land where they would if this line had been drawn.
    target_.SetCurrentPosition(0, operation.y + target_.TextHeight(text));
}

void FormLayerSurface::Segment(double x, double y, double dx, double dy)
{
    DrawingOperation operation;
    operation.kind = DrawingOperation::Kind::Segment;
    operation.x = x;
    operation.y = y;
    operation.dx = dx;
    operation.dy = dy;
    operation.lineWidth = target_.LineWidth();
    if (!TakenByForm(operation))
        target_.Segment(x, y, dx, dy);
}

void FormLayerSurface::FilledRectangle(double x, double y, double dx, double dy)
{
    DrawingOperation operation;
    operation.kind = DrawingOperation::Kind::Rectangle;
    operation.x = x;
    operation.y = y;
    operation.dx = dx;
    operation.dy = dy;
    if (!TakenByForm(operation))
        target_.FilledRectangle(x, y, dx, dy);
}

// Each operation enters leftOut at most as often as its form count, so the sizes are equal only
// when every count was reached.
bool FormLayerSurface::HasWholeForm() const
{
    // Nothing of the form is left out more often than the form has it.
    return form_ && qsizetype(leftOut.size()) == formSize_;
}
