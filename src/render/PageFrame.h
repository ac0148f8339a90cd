#pragma once

#include "render/PageTargets.h"

#include <QString>
#include <functional>

class DrawingSurface;
class QPaintDevice;
class UserInterface;

enum class PageSide { Front = 0, Back = 1 };

// Error numbers of the drawing, as the run-time library numbers them.
namespace RenderError {
constexpr qint32 OutOfMemory = 7;
constexpr qint32 Interrupted = -2; // the user stopped the listing
constexpr qint32 PrinterError = 482;
} // namespace RenderError

// What is drawn on one side: given its surface and the surface's scale
// (device units per millimetre).
using PageDrawing = std::function<void(DrawingSurface& surface, double scale)>;

// The common frame of every side drawn: prepares the destination's surface,
// runs the drawing, finishes the surface (the auxiliary page is painted onto
// the printer page, a preview picture is shown). A failure anywhere in the
// drawing is reported through the user-interface seam with the page number
// and stops the side where it is (a preview picture that failed stays
// hidden); the result is 0 or the failure number as a 16-bit integer. The end
// of the program (ProgramEnded) passes through.
qint16 DrawPageSide(UserInterface& ui, PageTargets& targets, PageDestination destination, int page, PageSide side,
                    const PageDrawing& drawing);

// The line pixel a page drawn for a printer or a PDF file takes (device
// pixels per pixel of line width).
double PrinterLinePixel(const QPaintDevice& printer);

// Reports the failure of a page as DrawPageSide does and gives its result.
qint16 ReportPageFailure(UserInterface& ui, PageDestination destination, int page, qint32 number,
                         const QString& description);

// The page scale (device units per millimetre) of a destination, the
// auxiliary page's from its picture height and the printer's printable height.
double PreviewScale(double zoomPercent);
double AuxiliaryPageScale(double pictureHeightTwips, double printableHeightTwips);

// A page operation's result: the failure number, or a non-zero number of
// its sign when the failure number does not fit in 16 bits.
qint16 PageResult(qint32 failureNumber);

// The text of the error box of a page that failed.
QString PageFailureText(PageDestination destination, int page, qint32 number, const QString& description);
