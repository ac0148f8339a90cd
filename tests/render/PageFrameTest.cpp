/*
 * Checks DrawPageSide, which runs a page-drawing callback on one of three destinations and returns
 * a 16-bit result: a preview picture, an open printer page, or an auxiliary picture sized from the
 * printer page. The PageFrame fixture points a PageTargets at its picture holder. Its recording UI
 * collects the messages a run shows. OpenPrinter adds a PDF printer with an active painter; tests
 * of the Printer and AuxiliaryPage destinations call it first, and a Printer run without it fails.
 * The tests check the scale handed to the callback, the size and pixels of the pictures, how an
 * exception thrown mid-page becomes one message and a returned code, and that only the auxiliary
 * page polls for a cancel.
 */
#include "render/PageFrame.h"

#include "core/AppError.h"
#include "render/CertificateBack.h"
#include "render/CertificateFront.h"
#include "render/DrawingPrimitives.h"
#include "render/DrawingSurface.h"
#include "render/RenderTestSupport.h"
#include "support/RecordingUserInterface.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Darkest grey of the pixels of a small square around (x, y).
int DarkestAround(const QImage& image, int x, int y, int radius = 1)
{
    // Starts at white, so a square lying wholly outside the image reports 255 rather than a dark
    // value.
    int darkest = 255;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(x + dx, y + dy);
            // Points off the image are skipped, so the probe can sit on an edge or corner.
            if (image.rect().contains(p))
                darkest = std::min(darkest, qGray(image.pixel(p)));
        }
    }
    return darkest;
}

class PageFrame : public ::testing::Test {
protected:
    // Runs once, before any test of the suite paints into a QImage or QPrinter.
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    // Every run goes through the fixture's ui and targets, so messages land in ui.messages and
    // pictures in the pictures holder.
    qint16 Run(PageDestination destination, int page, PageSide side, const PageDrawing& drawing)
    {
        return DrawPageSide(ui, targets, destination, page, side, drawing);
    }

    // Draws the form with empty content and default settings; the tests then probe only fixed
    // parts of the form, such as the identification box and its text.
    static void DrawBlankFront(DrawingSurface& surface, double scale, double zoom)
    {
        DrawCertificateFront(surface, scale, zoom, PageContent{}, CertificateSettings{}, true);
    }

    // A PDF printer with an open document, at a modest resolution.
    void OpenPrinter()
    {
        // Output goes to a file inside the temporary directory, which is removed with the fixture.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(directory.filePath(QStringLiteral("pagina.pdf")));
        // 300 dots per inch makes one printer pixel 1440 / 300 = 4.8 twips, the factor the
        // auxiliary-page test uses to turn printer.height() into twips.
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // With zero margins, printer.width() and printer.height() cover the whole Letter sheet.
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failed begin.
        ASSERT_TRUE(printerPainter.begin(&printer));
        // From here on the Printer and AuxiliaryPage destinations draw with this painter on this
        // printer.
        targets.printer = PrinterPage{&printer, &printerPainter};
    }

    RecordingUserInterface ui;
    PagePictureHolder pictures;
    // Refers to pictures, so pictures must stay declared above it. The printer part starts empty
    // until OpenPrinter fills it.
    PageTargets targets{pictures, {}};
    QTemporaryDir directory;
    // HighResolution only at construction; OpenPrinter then sets the resolution to 300.
    QPrinter printer{QPrinter::HighResolution};
    // Declared after printer, so it is destroyed first and never outlives the device it paints on.
    QPainter printerPainter;
};

TEST_F(PageFrame, PreviewPicturesFollowTheZoom)
{
    // 15 twips per screen pixel is 1440 / 15 = 96 pixels per inch, the 96 used in the size checks
    // below.
    pictures.screenTwipsPerPixel = QSizeF(15, 15);
    for (double zoom : {100.0, 50.0}) {
        SCOPED_TRACE(zoom);
        pictures.zoom = zoom;
        double usedScale = 0;
        const qint16 result =
            Run(PageDestination::Preview, 1, PageSide::Front, [&](DrawingSurface& surface, double scale) {
                usedScale = scale;
                DrawBlankFront(surface, scale, zoom);
            });
        ASSERT_EQ(result, 0);
        // The scale is twips per millimetre at the zoom: 1440 / 25.4 = 56.69 at zoom 100, 28.35 at
        // zoom 50.
        EXPECT_NEAR(usedScale, zoom / 100 * 1440 / 25.4, 1e-6);
        // 215 by 279 millimetres of screen at zoom 100, 107.5 by 139.5 at 50.
        const QImage& picture = pictures.pictures[0];
        // At zoom 100, 215 / 25.4 x 96 = 812.6 gives 813 pixels wide and 279 mm gives 1054 high;
        // at zoom 50, 406 by 527.
        EXPECT_EQ(picture.width(), std::lround(215 * zoom / 100 / 25.4 * 96));
        EXPECT_EQ(picture.height(), std::lround(279 * zoom / 100 / 25.4 * 96));
        EXPECT_TRUE(pictures.visible[0]);
        EXPECT_TRUE(pictures.pagesStacked);
        // The identification box's left edge at x 24 crosses y 35; the page
        // corner stays white.
        const double pixelsPerMillimetre = usedScale / 15;
        // At zoom 100 there are 56.69 / 15 = 3.78 pixels per millimetre, so the probe sits at
        // pixel (91, 132). The radius of 1 absorbs rounding and antialiasing.
        EXPECT_LT(DarkestAround(picture, std::lround(24 * pixelsPerMillimetre), std::lround(35 * pixelsPerMillimetre)),
                  128);
        EXPECT_EQ(qGray(picture.pixel(2, 2)), 255);
    }
    // Drawing front pages alone never re-places the pictures; only the back page below does.
    EXPECT_EQ(pictures.placements, 0);

    // pictures.zoom is still 50 from the last loop pass, so the back is drawn at the same zoom as
    // the picture left in slot 0.
    const qint16 back = Run(PageDestination::Preview, 1, PageSide::Back, [](DrawingSurface& surface, double scale) {
        DrawCertificateBack(surface, scale, 50, PageContent{}, CertificateSettings{}, true);
    });
    EXPECT_EQ(back, 0);
    EXPECT_TRUE(pictures.visible[1]);
    EXPECT_EQ(pictures.placements, 1) << "the back page re-places the pictures";
    // Both slots hold zoom-50 pictures, 406 by 527.
    EXPECT_EQ(pictures.pictures[1].size(), pictures.pictures[0].size());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PageFrame, PreviewBackgroundIsTheWindowsColour)
{
    pictures.backColor = QColor(0xC0, 0xC0, 0xC0);
    // The callback draws nothing, so every pixel of the picture is the background fill.
    ASSERT_EQ(Run(PageDestination::Preview, 1, PageSide::Front, [](DrawingSurface&, double) {}), 0);
    EXPECT_EQ(pictures.pictures[0].pixelColor(2, 2), QColor(0xC0, 0xC0, 0xC0));
}

// number is the code thrown in an AppError from inside the callback; icon, title and text are the
// one message expected; result is what Run must return.
struct FailureCase {
    const char* name;
    PageDestination destination;
    int page;
    qint32 number;
    MessageIcon icon;
    QString title;
    QString text;
    qint16 result;
};

class PageFailures : public PageFrame, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PageFailures, AreReportedWithThePageAndReturned)
{
    const FailureCase& c = GetParam();
    // Preview needs no printer, while both printer destinations need an open document before the
    // callback can run.
    if (c.destination != PageDestination::Preview)
        OpenPrinter();
    bool drewBefore = false;
    // The failure happens after drawing has begun: one segment is drawn, then the callback throws.
    const qint16 result = Run(c.destination, c.page, PageSide::Front, [&](DrawingSurface& surface, double scale) {
        DrawSegment(surface, 24, 20, 32, 0, scale);
        drewBefore = true;
        throw AppError(c.number, QStringLiteral("BOF o EOF es True"));
    });
    // Proves the callback ran up to the throw, so the message comes from a failure in the middle
    // of the page.
    EXPECT_TRUE(drewBefore);
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, c.icon);
    EXPECT_EQ(ui.messages[0].title, c.title);
    EXPECT_EQ(ui.messages[0].text, c.text);
    // A failed preview page is not shown.
    if (c.destination == PageDestination::Preview) {
        // The page that threw keeps its picture hidden.
        EXPECT_FALSE(pictures.visible[0]);
    }
}

// Each case is named after its first field. Number -2 gives an information message with its own
// title and text and no number in it. Any other number gives the critical page message. In
// LargeNumber, -2147217843 does not fit the qint16 result, and the expected value is -32768, the
// qint16 minimum, which is still nonzero.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageFailures,
    ::testing::Values(
        FailureCase{"PrinterPageThree", PageDestination::Printer, 3, 3021, MessageIcon::Critical,
                    QStringLiteral("Error"),
                    QStringLiteral("Error al imprimir la página  3.\n3021 : BOF o EOF es True"), 3021},
        FailureCase{"AuxiliaryPage", PageDestination::AuxiliaryPage, 12, 94, MessageIcon::Critical,
                    QStringLiteral("Error"), QStringLiteral("Error al imprimir la página  12.\n94 : BOF o EOF es True"),
                    94},
        FailureCase{"Preview", PageDestination::Preview, 2, 13, MessageIcon::Critical, QStringLiteral("Error"),
                    QStringLiteral("Error al generar vista preliminar de la página  2.\n13 : BOF o EOF es True"), 13},
        // Database failures carry numbers beyond 16 bits: still not zero.
        FailureCase{"LargeNumber", PageDestination::Preview, 1, -2147217843, MessageIcon::Critical,
                    QStringLiteral("Error"),
                    QStringLiteral("Error al generar vista preliminar de la página  1.\n-2147217843 : BOF o EOF es "
                                   "True"),
                    -32768},
        FailureCase{"InterruptedPreview", PageDestination::Preview, 1, -2, MessageIcon::Information,
                    QStringLiteral("Listado"), QStringLiteral("Listado Interrumpido"), -2},
        FailureCase{"InterruptedPrinting", PageDestination::Printer, 1, -2, MessageIcon::Information,
                    QStringLiteral("Listado"), QStringLiteral("Impresión Interrumpida"), -2},
        FailureCase{"InterruptedAuxiliary", PageDestination::AuxiliaryPage, 1, -2, MessageIcon::Information,
                    QStringLiteral("Listado"), QStringLiteral("Impresión Interrumpida"), -2}),
    [](const ::testing::TestParamInfo<FailureCase>& testInfo) { return std::string(testInfo.param.name); });

// Without OpenPrinter there is no open document: the callback never runs, and the message carries
// the page number and the code that Run returns.
TEST_F(PageFrame, PrinterPageWithoutAnOpenDocumentIsAPrinterError)
{
    bool drawn = false;
    EXPECT_EQ(Run(PageDestination::Printer, 1, PageSide::Front, [&](DrawingSurface&, double) { drawn = true; }), 482);
    EXPECT_FALSE(drawn);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("Error al imprimir la página  1.\n482 : ")));
}

// ProgramEnded passes out of Run untouched and shows no message, unlike the AppError failures
// above.
TEST_F(PageFrame, TheEndOfTheProgramIsNotReportedAsAPageFailure)
{
    EXPECT_THROW(
        Run(PageDestination::Preview, 1, PageSide::Front, [](DrawingSurface&, double) { throw ProgramEnded(1); }),
        ProgramEnded);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PageFrame, PrinterPageKeepsTheDriversPainterState)
{
    OpenPrinter();
    // DrawPageSide must leave the painter's world transform as it found it, even after scaling for
    // the page.
    const QTransform before = printerPainter.worldTransform();
    double usedScale = 0;
    ASSERT_EQ(Run(PageDestination::Printer, 1, PageSide::Front,
                  [&](DrawingSurface& surface, double scale) {
                      usedScale = scale;
                      DrawBlankFront(surface, scale, 100);
                  }),
              0);
    // On the printer the scale is 1440 / 25.4 = 56.69 twips per millimetre, whatever the printer's
    // resolution.
    EXPECT_NEAR(usedScale, 1440 / 25.4, 1e-9);
    EXPECT_EQ(printerPainter.worldTransform(), before);
    EXPECT_TRUE(pictures.pagesStacked);
}

TEST_F(PageFrame, AuxiliaryPageIsThePrinterPagePlusFourPixelsPaintedOverIt)
{
    OpenPrinter();
    // Tells the auxiliary page that one of its pixels is worth 15 twips.
    pictures.screenTwipsPerPixel = QSizeF(15, 15);
    double usedScale = 0;
    ASSERT_EQ(Run(PageDestination::AuxiliaryPage, 1, PageSide::Front,
                  [&](DrawingSurface& surface, double scale) {
                      usedScale = scale;
                      DrawBlankFront(surface, scale, 100);
                  }),
              0);
    const QImage& page = pictures.auxiliaryPage;
    // The auxiliary picture is the printer page plus 4 pixels on each axis.
    EXPECT_EQ(page.width(), printer.width() + 4);
    EXPECT_EQ(page.height(), printer.height() + 4);
    // Printer pixels to twips at 300 dots per inch: one pixel is 4.8 twips.
    const double printableHeightTwips = printer.height() * 1440.0 / 300;
    // The scale is derived from the picture's height in twips (pixels x 15) and the printable
    // height in twips.
    EXPECT_NEAR(usedScale, AuxiliaryPageScale((printer.height() + 4) * 15.0, printableHeightTwips), 1e-9);
    // About one picture pixel per printer pixel: x 24 mm is 24 / 25.4 x 300.
    const double pixelsPerMillimetre = usedScale / 15;
    // 300 / 25.4 = 11.81 picture pixels per millimetre, so the picture nearly matches the
    // printer's pixels.
    EXPECT_NEAR(pixelsPerMillimetre, 300 / 25.4, 0.05);
    // 24 and 35 mm land at pixel (283, 413).
    EXPECT_LT(DarkestAround(page, std::lround(24 * pixelsPerMillimetre), std::lround(35 * pixelsPerMillimetre)), 128);
    // "AFIP" in the middle of its box (x 24-56, y 20-28) has black pixels.
    int darkInAfip = 0;
    // The window spans rows 248 to 318 and columns 354 to 590, inside the box and away from its
    // frame. That is about 16,800 pixels, of which more than 500 must be dark.
    for (int y = std::lround(21 * pixelsPerMillimetre); y < std::lround(27 * pixelsPerMillimetre); ++y) {
        for (int x = std::lround(30 * pixelsPerMillimetre); x < std::lround(50 * pixelsPerMillimetre); ++x)
            darkInAfip += qGray(page.pixel(x, y)) < 128;
    }
    EXPECT_GT(darkInAfip, 500);
    // Ends the PDF document, which must still succeed after the auxiliary run.
    EXPECT_TRUE(printerPainter.end());
}

// A side prepared as the auxiliary page asks whether to go on every few
// drawing operations: a cancel is honoured within a bounded number of them,
// silently (the driver tells the user), and the printer page stays empty.
struct AbandonCase {
    const char* name;
    int cancelAtPoll; // 1-based; 0: never
};

class AuxiliaryPageCancel : public PageFrame, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(AuxiliaryPageCancel, IsHonouredWithinAFewDrawingOperations)
{
    // 1000 operations give at least 31 polls at one per 32 operations.
    constexpr int kOperations = 1000;
    OpenPrinter();
    int polls = 0;
    const int cancelAt = GetParam().cancelAtPoll;
    // The callback answers yes on poll number cancelAt alone. Polls count from 1, so a cancelAt of
    // 0 never cancels.
    targets.cancelRequested = [&] { return ++polls == cancelAt; };
    int drawn = 0;
    bool finished = false;
    const qint16 result = Run(PageDestination::AuxiliaryPage, 3, PageSide::Front, [&](DrawingSurface& surface, double) {
        for (int i = 0; i < kOperations; ++i) {
            // Cycles through segments, filled rectangles and text lines, so all three kinds of
            // operation count toward polling.
            switch (i % 3) {
            case 0:
                surface.Segment(100, 100 + i, 500, 0);
                break;
            case 1:
                surface.FilledRectangle(100, 100 + i, 50, 50);
                break;
            default:
                surface.PrintLine(QStringLiteral("Texto"));
                break;
            }
            // Counts only operations that returned, so a cancel raised inside one is not counted.
            ++drawn;
        }
        finished = true;
    });
    // Neither a cancel nor a full run shows a message.
    EXPECT_TRUE(ui.messages.empty());
    if (cancelAt == 0) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(finished);
        // Asked at least once per 32 operations, and before and after.
        EXPECT_GE(polls, kOperations / 32 + 2);
    } else {
        EXPECT_EQ(result, RenderError::Interrupted);
        EXPECT_FALSE(finished);
        // Once a poll says yes, no further poll follows.
        EXPECT_EQ(polls, cancelAt);
        // The first poll comes before any drawing (the picture is not even
        // made); then one every 32 operations.
        EXPECT_LE(drawn, std::max(0, (cancelAt - 2) * 32 + 1));
    }
    EXPECT_TRUE(printerPainter.end());
}

// Covers no cancel, a cancel at the first poll before any picture exists, a cancel at the first
// poll during drawing, and one midway.
INSTANTIATE_TEST_SUITE_P(Polls, AuxiliaryPageCancel,
                         ::testing::Values(AbandonCase{"Never", 0}, AbandonCase{"BeforeThePicture", 1},
                                           AbandonCase{"AtTheFirstOperation", 2}, AbandonCase{"Midway", 10}),
                         [](const ::testing::TestParamInfo<AbandonCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(PageFrame, ThePreviewAndThePrinterPageAreNeverPolled)
{
    OpenPrinter();
    int polls = 0;
    // Every poll would cancel, so any poll at all would show in the count.
    targets.cancelRequested = [&] { return ++polls > 0; };
    // Both destinations must finish with 0 and with no poll made.
    for (PageDestination destination : {PageDestination::Preview, PageDestination::Printer})
        EXPECT_EQ(Run(destination, 1, PageSide::Front,
                      [](DrawingSurface& surface, double) { surface.Segment(0, 0, 100, 100); }),
                  0);
    EXPECT_EQ(polls, 0);
    EXPECT_TRUE(printerPainter.end());
}

} // namespace
