/*
 * Tests the print preview window inside an MDI area. It is driven by a real PrintDriver whose page
 * drawing is replaced by PicturePages, which logs each drawn side, page and zoom and fills white
 * pictures sized to the page. Source stands in for the window that asked for the preview. It
 * counts every request the preview sends back and passes page shows and closes on to the driver.
 * Each test first calls Open, which needs SetUp to have shown the MDI area. It then clicks toolbar
 * buttons, types into the page or zoom box, or triggers menu actions. Finally it checks the shown
 * page and zoom, the widget positions and the request counts.
 */
#include "ui/PreviewWindow.h"

#include "engine/run/RunContext.h"
#include "render/PageFrame.h"
#include "support/DriverFakes.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"
#include "support/WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Pages as the page frame sizes them on the preview: white pictures of the
// page's size at the zoom, the back one placed below the front one.
class PicturePages final : public PageOperations {
public:
    // Hides the side's picture while replacing it and marks the pictures as stacked. It then
    // builds a new image at the page's size times the preview scale, divided by the screen's twips
    // per pixel, and shows it again. Returns 0 every time.
    qint16 DrawPage(PageSide side, PageTargets& targets, PageDestination, int N, double Zoom, bool) override
    {
        // Entries read like "F1@100": front side, page 1, zoom 100. The tests compare the whole
        // sequence of these strings.
        drawn << QStringLiteral("%1%2@%3").arg(side == PageSide::Front ? 'F' : 'B').arg(N).arg(Zoom);
        PagePictures& pictures = targets.pictures;
        pictures.SetPagesStacked(true);
        // The side's enumerator value picks the picture slot, so front and back never overwrite
        // each other.
        const int index = static_cast<int>(side);
        pictures.HidePagePicture(index);
        const double scale = PreviewScale(Zoom);
        const QSizeF tpp = pictures.ScreenTwipsPerPixel();
        QImage& picture = pictures.PagePicture(index);
        // Example: a 12240-twip-wide page at a scale of 1 on a screen of 15 twips per pixel gives
        // an image 816 pixels wide.
        picture = QImage(std::lround(pictures.PageWidth() * scale / tpp.width()),
                         std::lround(pictures.PageHeight() * scale / tpp.height()), QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The opening draw gives the front before the back ("F1@100", "B1@100"). Placing the
        // pictures only on the back side therefore runs once both pictures exist.
        if (side == PageSide::Back)
            pictures.PlacePagePictures();
        pictures.ShowPagePicture(index);
        return 0;
    }
    // Collects draws across the whole test, including the two from opening, which is why some
    // tests skip the first two entries.
    QStringList drawn;
};

// The source window: the real drivers on recorders, counting the requests.
class Source final : public PreviewSource {
public:
    // Keeps a reference to the driver, so the fixture declares the driver before this object.
    explicit Source(PrintDriver& driver) : driver_(driver) {}
    // Counts the request first and then forwards it, so the driver redraws through PicturePages.
    void ShowPage() override
    {
        ++shows;
        driver_.ShowPage();
    }
    void Print() override { ++prints; }
    // Forwarding the close lets the driver take the preview down, which the close tests watch
    // through the QPointer.
    void ClosePreview() override
    {
        ++closes;
        driver_.ClosePreview();
    }
    void ExportPdf() override { ++exports; }
    void ExportEmployeePdfs() override { ++employeeExports; }
    // Public counters that the tests read and reset directly.
    int employeeExports = 0;
    int shows = 0;
    int prints = 0;
    int closes = 0;
    int exports = 0;

private:
    PrintDriver& driver_;
};

// Members are built in declaration order. The driver needs the context, dialog, progress, printers
// and pages already built, and Source needs the driver.
class PreviewWindowTest : public ::testing::Test {
protected:
    // Runs once per suite so that the captions and tooltips compared below are the Spanish ones.
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        // The 960-pixel height matters: ScrollBarsFollowThePagesSize relies on two stacked pages
        // at 100 % not fitting it.
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1280, 960);
        mdi->show();
        // Geometry and visibility checks only mean something once the area is actually on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mdi.get()));
    }

    // Opens a preview with the given page count. The scroll test treats the 215 as the page width
    // in millimetres, with "Formulario 649" as the run's title.
    void Open(int pageCount)
    {
        preview = new PreviewWindow(ui, mdi.get());
        ASSERT_EQ(driver.OpenPreview(&source, preview, pageCount, 279.0, 215.0, QStringLiteral("Formulario 649")),
                  PreviewOpening::Shown);
        // Shows the first page the way the source window would, then zeroes the counter so later
        // counts include only the test's own actions.
        source.ShowPage();
        source.shows = 0;
        // Lets the queued layout and paint work finish before any test inspects widgets.
        QApplication::processEvents();
    }

    // Looks a child up by object name and reports the missing name through the gtest expectation.
    template <typename T>
    T* Control(const QString& name)
    {
        T* control = preview->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    void Click(const QString& button) { QTest::mouseClick(Control<QToolButton>(button), Qt::LeftButton); }
    QString PageText() { return Control<QLineEdit>(QStringLiteral("TxtPage"))->text(); }
    QString ZoomText() { return Control<QComboBox>(QStringLiteral("ComZoom"))->currentText(); }
    // Selecting all first makes the typed text replace the current zoom. Return is what applies
    // it.
    void TypeZoom(const QString& text)
    {
        QLineEdit* edit = Control<QComboBox>(QStringLiteral("ComZoom"))->lineEdit();
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Converts twips to whole pixels with the vertical ratio. The scroll test also uses it for x
    // offsets, which assumes equal ratios both ways.
    int PixelsY(double twips) { return static_cast<int>(std::lround(twips / preview->ScreenTwipsPerPixel().height())); }

    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession company{ui, clock};
    RunContext context{company};
    EventLog log;
    FakePrintDialog dialog;
    FakeProgress progress{log};
    RecordingPrinters printers{log};
    PicturePages pages;
    // The real print driver over the fakes, with PicturePages doing the drawing.
    PrintDriver driver{context, dialog, progress, printers, pages};
    Source source{driver};
    std::unique_ptr<QMdiArea> mdi;
    // Becomes null once the window is deleted, which is how the close tests detect destruction.
    QPointer<PreviewWindow> preview;
};

TEST_F(PreviewWindowTest, OpensMaximisedOnPageOneWithTheZoomListAndTheTitle)
{
    // Opening draws exactly the front and back of page 1 at zoom 100. Only the two page widgets
    // are visible afterwards.
    Open(5);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Tarkenby Software - Formulario 649"));
    ASSERT_NE(preview->SubWindow(), nullptr);
    EXPECT_TRUE(preview->SubWindow()->isMaximized());
    EXPECT_EQ(PageText(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLabel>(QStringLiteral("LblPages"))->text(), QStringLiteral("5"));
    EXPECT_EQ(ZoomText(), QStringLiteral("100"));
    auto* zoom = Control<QComboBox>(QStringLiteral("ComZoom"));
    QStringList entries;
    for (int i = 0; i < zoom->count(); ++i)
        entries << zoom->itemText(i);
    // The listed zooms run from largest to smallest. Typed values may lie outside this list.
    EXPECT_EQ(entries.join(QLatin1Char(' ')), QStringLiteral("200 150 120 100 85 75 50 32 20"));
    EXPECT_EQ(pages.drawn, (QStringList{QStringLiteral("F1@100"), QStringLiteral("B1@100")}));
    EXPECT_TRUE(Control<QWidget>(QStringLiteral("Pagina0"))->isVisible());
    EXPECT_TRUE(Control<QWidget>(QStringLiteral("Pagina1"))->isVisible());
    EXPECT_FALSE(Control<QWidget>(QStringLiteral("Pagina2"))->isVisible());
    EXPECT_FALSE(Control<QWidget>(QStringLiteral("AuxPagina"))->isVisible());
    // Pairs each toolbar button's object name with its expected Spanish tooltip.
    const char* tips[][2] = {{"CmdPage0", "Primera Página"}, {"CmdPage1", "Página Anterior"},
                             {"CmdPage2", "Proxima Página"}, {"CmdPage3", "Ultima Página"},
                             {"CmdZoom0", "Zoom Alejar"},    {"CmdZoom1", "Zoom Acercar"}};
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(Control<QToolButton>(QString::fromLatin1(name))->toolTip(), QString::fromUtf8(tip));
    EXPECT_TRUE(SaveScreenshot(preview, QStringLiteral("FrmPreview.png")));
}

// Each step gives a button, the page expected after it, and the running total of page requests.
// Pressing next or last on page 5, or previous or first on page 1, leaves the total unchanged.
TEST_F(PreviewWindowTest, PageButtonsMoveWithinTheRunAndAskForTheNewPage)
{
    Open(5);
    struct Step {
        const char* button;
        int page;
        int shows;
    };
    const Step steps[] = {{"CmdPage2", 2, 1}, {"CmdPage3", 5, 2}, {"CmdPage2", 5, 2}, {"CmdPage3", 5, 2},
                          {"CmdPage1", 4, 3}, {"CmdPage0", 1, 4}, {"CmdPage1", 1, 4}, {"CmdPage0", 1, 4}};
    for (const Step& step : steps) {
        Click(QString::fromLatin1(step.button));
        EXPECT_EQ(preview->Page(), step.page) << step.button;
        EXPECT_EQ(source.shows, step.shows) << step.button;
        EXPECT_EQ(PageText(), QString::number(step.page)) << step.button;
    }
    // mid(2) skips the opening draw of page 1, so only the pages reached by the buttons remain.
    EXPECT_EQ(pages.drawn.mid(2).join(QLatin1Char(' ')),
              QStringLiteral("F2@100 B2@100 F5@100 B5@100 F4@100 B4@100 F1@100 B1@100"));
}

TEST_F(PreviewWindowTest, ASinglePageDoesNotMove)
{
    // With one page, all four navigation buttons leave the page and the request count untouched.
    Open(1);
    for (int i = 0; i < 4; ++i)
        Click(QStringLiteral("CmdPage%1").arg(i));
    EXPECT_EQ(source.shows, 0);
    EXPECT_EQ(preview->Page(), 1);
}

TEST_F(PreviewWindowTest, TypedPagesApplyOnlyWithEnterAndWithinTheRun)
{
    Open(5);
    auto* page = Control<QLineEdit>(QStringLiteral("TxtPage"));
    auto type = [&](const QString& keys, bool enter) {
        page->setFocus(Qt::TabFocusReason);
        page->selectAll();
        QTest::keyClicks(page, keys);
        if (enter)
            QTest::keyClick(page, Qt::Key_Return);
    };
    // Pages 0 and 9 lie outside 1 to 5. Each reverts the box to the shown page without sending a
    // request.
    type(QStringLiteral("0"), true);
    EXPECT_EQ(PageText(), QStringLiteral("1"));
    type(QStringLiteral("9"), true);
    EXPECT_EQ(PageText(), QStringLiteral("1"));
    EXPECT_EQ(source.shows, 0);
    type(QStringLiteral("x3-"), true); // only the digit reaches the box
    EXPECT_EQ(preview->Page(), 3);
    EXPECT_EQ(source.shows, 1);
    type(QStringLiteral("3"), true); // the page shown: nothing
    EXPECT_EQ(source.shows, 1);
    // Without Enter the typed page only sits in the box. Moving the focus away restores the shown
    // page, 3.
    type(QStringLiteral("2"), false);
    EXPECT_EQ(PageText(), QStringLiteral("2"));
    Control<QComboBox>(QStringLiteral("ComZoom"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(PageText(), QStringLiteral("3"));
    EXPECT_EQ(preview->Page(), 3);
}

TEST_F(PreviewWindowTest, ZoomButtonsStepThroughTheListAndTypedZoomsAnyValueInRange)
{
    Open(2);
    struct Step {
        const char* action; // "+", "-" or a typed value
        int zoom;
    };
    // "+" moves to the next larger listed zoom and stops at 400, beyond the list's top of 200. "-"
    // moves to the next smaller one and stops at 20. Typed values apply when they are from 20 to
    // 400, even if unlisted, like 250. From 250, "+" gives 400 and "-" gives 200. 500, 10 and an
    // empty entry all leave 200.
    const Step steps[] = {{"+", 120},   {"+", 150},   {"+", 200}, {"+", 400},   {"+", 400},  {"-", 200},
                          {"100", 100}, {"-", 85},    {"32", 32}, {"-", 20},    {"-", 20},   {"250", 250},
                          {"+", 400},   {"250", 250}, {"-", 200}, {"500", 200}, {"10", 200}, {"", 200}};
    int shows = 0;
    int previous = 100;
    for (const Step& step : steps) {
        const QString action = QString::fromLatin1(step.action);
        if (action == QLatin1String("+"))
            Click(QStringLiteral("CmdZoom1"));
        else if (action == QLatin1String("-"))
            Click(QStringLiteral("CmdZoom0"));
        else
            TypeZoom(action);
        // One page request is expected for each change of zoom and none when the zoom stays the
        // same.
        if (step.zoom != previous)
            ++shows;
        previous = step.zoom;
        EXPECT_EQ(preview->Zoom(), step.zoom) << step.action;
        EXPECT_EQ(ZoomText(), QString::number(step.zoom)) << step.action;
        EXPECT_EQ(source.shows, shows) << step.action;
    }
    // The final redraw is of page 1's back at the last zoom, 200.
    EXPECT_EQ(pages.drawn.last(), QStringLiteral("B1@200"));
}

TEST_F(PreviewWindowTest, ChoosingAListedZoomApplies)
{
    Open(2);
    auto* zoom = Control<QComboBox>(QStringLiteral("ComZoom"));
    const int index = zoom->findText(QStringLiteral("50"));
    ASSERT_GE(index, 0);
    // setCurrentIndex does not emit activated, so the test emits it by hand the way a user's pick
    // would.
    zoom->setCurrentIndex(index);
    Q_EMIT zoom->activated(index);
    EXPECT_EQ(preview->Zoom(), 50);
    EXPECT_EQ(source.shows, 1);
}

TEST_F(PreviewWindowTest, ScrollBarsFollowThePagesSize)
{
    Open(2);
    auto* vertical = Control<QScrollBar>(QStringLiteral("ScrollV"));
    auto* horizontal = Control<QScrollBar>(QStringLiteral("ScrollH"));
    auto* fondo = Control<QWidget>(QStringLiteral("Fondo"));
    auto* front = Control<QWidget>(QStringLiteral("Pagina0"));
    auto* back = Control<QWidget>(QStringLiteral("Pagina1"));
    const QSizeF tpp = preview->ScreenTwipsPerPixel();

    // At 100 % two stacked Letter pages do not fit a 960-pixel window.
    EXPECT_TRUE(vertical->isEnabled());
    // Overflow in twips: a 300 margin, then each of the two pages plus 300 below it, minus the
    // visible height of Fondo. Each scroll step is 10 twips, hence the division.
    const double overflow = 300 + (front->height() * tpp.height() + 300) * 2 - fondo->height() * tpp.height();
    EXPECT_EQ(vertical->maximum(), qRound(overflow / 10));
    EXPECT_FALSE(horizontal->isEnabled()); // 215 mm and the margins fit the width
    EXPECT_EQ(front->x(), PixelsY(300));
    EXPECT_EQ(front->y(), PixelsY(300));
    EXPECT_EQ(back->y(), front->y() + front->height() + PixelsY(300));

    // 100 steps of 10 twips move the pages up by 1000 twips, so the front's top goes from 300 to
    // 300 - 1000 twips.
    vertical->setValue(100);
    EXPECT_EQ(front->y(), PixelsY(300 - 1000));
    EXPECT_EQ(back->y(), front->y() + front->height() + PixelsY(300));

    TypeZoom(QStringLiteral("200"));
    EXPECT_TRUE(horizontal->isEnabled());
    horizontal->setValue(horizontal->maximum());
    // The horizontal bar uses the same 10 twips per step. At its maximum the front's left edge
    // sits that far left of the 300 margin.
    EXPECT_EQ(front->x(), std::lround((300 - horizontal->maximum() * 10.0) / tpp.width()));
    EXPECT_EQ(back->x(), front->x());

    // Once the pages fit again the bars are off and the pages back in sight.
    TypeZoom(QStringLiteral("20"));
    EXPECT_FALSE(vertical->isEnabled());
    EXPECT_FALSE(horizontal->isEnabled());
    EXPECT_EQ(front->pos(), QPoint(PixelsY(300), PixelsY(300)));
    // LayoutProblems returns an empty string when it finds nothing wrong with the layout.
    EXPECT_EQ(LayoutProblems(preview), QString());
}

TEST_F(PreviewWindowTest, MenuAndCloseBoxAskTheSource)
{
    Open(2);
    // The two menu actions only count on Source. Neither one redraws or closes the preview.
    preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger();
    EXPECT_EQ(source.prints, 1);
    preview->findChild<QAction*>(QStringLiteral("MnuListadoPdf"))->trigger();
    EXPECT_EQ(source.exports, 1);

    // Closing the frame asks the source once. The window itself is removed through deferred
    // deletion.
    preview->SubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(source.closes, 1);
    // Flushes the pending DeferredDelete events so the QPointer and the subwindow list reflect the
    // deletion.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

TEST_F(PreviewWindowTest, SalirAsksTheSourceToClose)
{
    Open(2);
    // The exit menu action closes through the source, just as the close box does.
    preview->findChild<QAction*>(QStringLiteral("MnuListado91"))->trigger();
    EXPECT_EQ(source.closes, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}

TEST_F(PreviewWindowTest, RestoringTheMaximisedPreviewGivesItAUsableSize)
{
    Open(2);
    QMdiSubWindow* frame = preview->SubWindow();
    ASSERT_TRUE(frame->isMaximized());
    const QSize room = mdi->viewport()->size();
    // Its restore button: two thirds of the main window's room, inside it.
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isMaximized());
    // Restored size is two thirds of the viewport in each direction, within 2 pixels.
    EXPECT_NEAR(frame->width(), room.width() * 2 / 3, 2);
    EXPECT_NEAR(frame->height(), room.height() * 2 / 3, 2);
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(frame->geometry())) << frame->x() << "," << frame->y();
    EXPECT_TRUE(Control<QWidget>(QStringLiteral("Pagina0"))->isVisible());
    // Laid out for that size: the window fills its frame, and its bars are
    // inside it, to reach the rest of the page.
    EXPECT_LE(preview->width(), frame->width());
    EXPECT_LE(preview->height(), frame->height());
    for (const char* name : {"ScrollH", "ScrollV"}) {
        auto* bar = Control<QScrollBar>(QString::fromLatin1(name));
        EXPECT_TRUE(bar->isVisible()) << name;
        EXPECT_TRUE(preview->rect().contains(bar->geometry()))
            << name << " at " << bar->x() << "," << bar->y() << " " << bar->width() << "x" << bar->height() << " in "
            << preview->width() << "x" << preview->height();
    }
    EXPECT_TRUE(SaveScreenshot(mdi.get(), QStringLiteral("FrmPreview-restaurada.png")));

    // The size the clerk gives it is the one it comes back to.
    frame->setGeometry(40, 30, 700, 500);
    frame->showMaximized();
    QApplication::processEvents();
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry(), QRect(40, 30, 700, 500));
    // Also when the run's next preview shows it again.
    frame->showMaximized();
    // This hide and show pair is what a following preview in the same run goes through. The user's
    // size must survive it too.
    preview->HideWhileSettingUp();
    preview->ShowInFront();
    QApplication::processEvents();
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry(), QRect(40, 30, 700, 500));
}

TEST_F(PreviewWindowTest, EnterInTheZoomOrPageBoxKeepsTheFocusThere)
{
    Open(5);
    TypeZoom(QStringLiteral("150"));
    EXPECT_EQ(preview->Zoom(), 150);
    EXPECT_EQ(FocusedName(), QStringLiteral("ComZoom"));
    // A zoom out of range goes back, and the focus stays too.
    TypeZoom(QStringLiteral("900"));
    EXPECT_EQ(ZoomText(), QStringLiteral("150"));
    EXPECT_EQ(FocusedName(), QStringLiteral("ComZoom"));

    auto* page = Control<QLineEdit>(QStringLiteral("TxtPage"));
    page->setFocus(Qt::TabFocusReason);
    page->selectAll();
    QTest::keyClicks(page, QStringLiteral("3"));
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(preview->Page(), 3);
    EXPECT_EQ(FocusedName(), QStringLiteral("TxtPage"));
}

} // namespace
