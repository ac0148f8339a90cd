/*
 * Test doubles for the print driver's collaborators: the preview window, the print dialog, the
 * progress dialog, the printer list, the print document and the page operations. The recording
 * fakes append short texts to one EventLog they hold by reference, so the log must outlive them,
 * and a test checks the order of what the driver did by reading that list. The other state sits in
 * public fields that the test sets before a run and reads after it. Failures are arranged through
 * fields too: failOnHide, a printer's failing fact, failOnCall, cancelOnUpdate and the dialog's
 * answer callback. RecordingPrinters::OpenDocument returns a RecordingDocument on the same log
 * unless documentFactory supplies another document.
 */
#pragma once

#include "core/AppError.h"
#include "printing/PreviewControl.h"
#include "printing/PrintDriver.h"
#include "printing/PrintOptionsPrompt.h"
#include "printing/PrinterAccess.h"
#include "printing/ProgressReporter.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Everything the print driver did, in order, as short texts.
using EventLog = QStringList;

// A preview window without a window: its settings, the page pictures of
// PagePictureHolder and a log of the calls the drivers make.
class FakePreview final : public PreviewControl {
public:
    // Only the reference is kept, so the log must live at least as long as this fake.
    explicit FakePreview(EventLog& log) : log_(log) {}

    double Zoom() const override { return zoom; }
    double PageWidth() const override { return width; }
    double PageHeight() const override { return height; }
    QColor BackColor() const override { return backColor; }
    void SetPagesStacked(bool stacked) override { pagesStacked = stacked; }
    // The page-picture calls pass straight to holder, so the fake keeps no pictures of its own
    // beyond what holder keeps.
    QSizeF ScreenTwipsPerPixel() const override { return holder.ScreenTwipsPerPixel(); }
    QImage& PagePicture(int index) override { return holder.PagePicture(index); }
    void HidePagePicture(int index) override { holder.HidePagePicture(index); }
    void ShowPagePicture(int index) override { holder.ShowPagePicture(index); }
    void PlacePagePictures() override { holder.PlacePagePictures(); }
    QImage& AuxiliaryPage() override { return holder.AuxiliaryPage(); }

    void SetSource(PreviewSource* value) override { source = value; }
    int Page() const override { return page; }
    void SetPage(int value) override { page = value; }
    int LastPage() const override { return lastPage; }
    // The label follows the count as plain digits: SetLastPage(3) leaves lastPage 3 and pagesLabel
    // "3".
    void SetLastPage(int pages) override
    {
        lastPage = pages;
        pagesLabel = QString::number(pages);
    }
    // Only the percentage is kept, so Zoom() later returns that number and not the PreviewZoom
    // value.
    void SetZoom(PreviewZoom value) override { zoom = value.Percent(); }
    void SetPageWidth(double value) override { width = value; }
    void SetPageHeight(double value) override { height = value; }
    void SetBackColor(const QColor& color) override { backColor = color; }
    int PrintedPageFrom() const override { return pageFrom; }
    int PrintedPageTo() const override { return pageTo; }
    void SetPrintedPages(int from, int to) override
    {
        pageFrom = from;
        pageTo = to;
    }
    void AppendToCaption(const QString& text) override { caption += text; }
    // visible is cleared before the throw, so a test with failOnHide set still sees the window
    // hidden after AppError 7.
    void HideWhileSettingUp() override
    {
        visible = false;
        if (failOnHide)
            throw AppError(7, QStringLiteral("Memoria insuficiente"));
    }
    void ShowInFront() override { visible = true; }
    void RepaintNow() override { log_ << QStringLiteral("repaint"); }
    void CloseWithoutAsking() override
    {
        unloaded = true;
        log_ << QStringLiteral("unload");
    }
    // The log line takes the page current at the time of the call, e.g. page 2 with text
    // "Imprimiendo" logs status 2 "Imprimiendo". The return value is 0 in every case.
    int ShowPageStatus(const QString& text) override
    {
        pageCaption = text;
        log_ << QStringLiteral("status %1 \"%2\"").arg(page).arg(text);
        return 0;
    }

    PagePictureHolder holder;
    PreviewSource* source = nullptr;
    int page = 1;
    int lastPage = 1;
    bool pagesStacked = false;
    double zoom = 100;
    double width = 215;
    double height = 279;
    QColor backColor;
    int pageFrom = 1;
    int pageTo = 1;
    // Starts with a fixed prefix, so a test compares the text appended after it.
    QString caption = QStringLiteral("Tarkenby Software - ");
    QString pagesLabel;
    QString pageCaption;
    bool visible = false;
    bool unloaded = false;
    bool failOnHide = false;

private:
    EventLog& log_;
};

// The print dialog as a script: Display runs `answer` (which plays the
// user) and notes the properties it was given.
class FakePrintDialog final : public PrintOptionsPrompt {
public:
    PrintOptions& Properties() override { return properties; }
    // given is a copy taken before answer runs, so a test sees what the driver offered rather than
    // what the scripted user chose. ok is cleared first, so it stays false unless answer sets it.
    // With no answer, nothing else changes. The return value is result either way.
    qint16 Display(PrintDialogLayout layout) override
    {
        displayedLayout = layout;
        given = properties;
        properties.ok = false;
        if (answer)
            answer(properties);
        return result;
    }

    PrintOptions properties;
    PrintOptions given;
    std::function<void(PrintOptions&)> answer;
    std::optional<PrintDialogLayout> displayedLayout;
    qint16 result = 0;
};

// The progress dialog as a recorder; pressing "&Cancelar" is simulated on
// the n-th update.
class FakeProgress final : public ProgressReporter {
public:
    explicit FakeProgress(EventLog& log) : log_(log) {}

    // Every call is recorded first. Only UpdateOrShowWithCancel increments updates, because the &&
    // stops before ++ for other actions. With cancelOnUpdate 2, the first such update leaves the
    // answer alone and the second sets Cancel. Later updates keep Cancel; only a Show action or a
    // closing action clears it. Any action other than the four show/update kinds counts as closing
    // and logs "progress closed". With cancelOnUpdate 0 the answer never becomes Cancel here,
    // because updates is at least 1 after its increment.
    qint16 Display(ProgressAction action, const QString& message, const QString& title) override
    {
        calls.push_back({action, message, title});
        if (action == ProgressAction::UpdateOrShowWithCancel && ++updates == cancelOnUpdate)
            answer = ProgressAnswer::Cancel;
        if (action == ProgressAction::ShowWithCancel || action == ProgressAction::ShowMessageOnly)
            answer = ProgressAnswer::None;
        if (action != ProgressAction::ShowWithCancel && action != ProgressAction::ShowMessageOnly
            && action != ProgressAction::UpdateOrShowWithCancel && action != ProgressAction::UpdateOrShowMessageOnly) {
            answer = ProgressAnswer::None;
            log_ << QStringLiteral("progress closed");
        }
        return 0;
    }
    ProgressAnswer Answer() const override { return answer; }
    void SetAnswer(ProgressAnswer value) override { answer = value; }
    void ReserveRoomFor(const QString& longestMessage) override { reserved.push_back(longestMessage); }

    struct Call {
        ProgressAction action;
        QString message;
        QString title;
    };
    std::vector<Call> calls;
    QStringList reserved;
    ProgressAnswer answer = ProgressAnswer::None;
    int updates = 0;
    int cancelOnUpdate = 0; // 0: never
private:
    EventLog& log_;
};

// A printer that notes the document's pages instead of printing them.
class RecordingDocument final : public PrintDocument {
public:
    explicit RecordingDocument(EventLog& log) : log_(log) {}
    // Only the first call logs "start document", so a driver that asks for the page many times
    // yields one start entry.
    PrinterPage CurrentPage() override
    {
        if (!started_) {
            started_ = true;
            log_ << QStringLiteral("start document");
        }
        return PrinterPage{};
    }
    void NewPage() override { log_ << QStringLiteral("new page"); }
    // An End or Abort before any page logs nothing and leaves ended_ false, so a later End after
    // pages still logs. Once one of the two has logged, the other logs nothing.
    void End() override
    {
        if (started_ && !ended_)
            log_ << QStringLiteral("end document");
        ended_ = started_ || ended_;
    }
    void Abort() override
    {
        if (started_ && !ended_)
            log_ << QStringLiteral("abort document");
        ended_ = started_ || ended_;
    }

private:
    EventLog& log_;
    bool started_ = false;
    bool ended_ = false;
};

// Printer access over plain fields: names lists the installed printers, current is the selected
// one, and facts holds per-printer settings.
class RecordingPrinters final : public PrinterAccess {
public:
    explicit RecordingPrinters(EventLog& log) : log_(log) {}

    QStringList InstalledPrinters() const override { return names; }
    QString CurrentPrinterName() const override { return current; }
    // An unknown name returns false and leaves current as it was.
    bool MakeCurrent(const QString& deviceName) override
    {
        if (!names.contains(deviceName))
            return false;
        current = deviceName;
        return true;
    }
    // Each of the four Current* queries names its fact, so facts[current].failing chooses which
    // query throws AppError 482 while the others answer normally.
    int CurrentTrayCode() const override { return State("tray").trayCode; }
    int CurrentPaperSizeCode() const override { return State("paper").paperSizeCode; }
    int CurrentOrientation() const override { return State("orientation").orientation; }
    QSizeF CurrentPageSizeTwips() const override { return State("size").sheet; }
    std::unique_ptr<PrintDocument> OpenDocument(const QString& title) override
    {
        // The log names the printer current when the document opens, so a test sees whether
        // MakeCurrent ran before it.
        log_ << QStringLiteral("open document \"%1\" on %2").arg(title, current);
        if (documentFactory)
            return documentFactory();
        return std::make_unique<RecordingDocument>(log_);
    }
    // Where the pages really go, when they are to be drawn.
    std::function<std::unique_ptr<PrintDocument>()> documentFactory;

    struct PrinterFacts {
        // These defaults answer for any printer without an entry in facts, because facts.value
        // returns a default-constructed PrinterFacts.
        int trayCode = 7;
        int paperSizeCode = 1;
        int orientation = 1;
        // 12240 by 15840 twips is 8.5 by 11 inches at 1440 twips per inch.
        QSizeF sheet{12240, 15840};
        QString failing; // "tray", "paper", "orientation" or "size"
    };
    QStringList names;
    QString current;
    QMap<QString, PrinterFacts> facts;

private:
    PrinterFacts State(const char* what) const
    {
        const PrinterFacts f = facts.value(current);
        if (f.failing == QLatin1String(what))
            throw AppError(482, QStringLiteral("Error de impresora"));
        return f;
    }
    EventLog& log_;
};

// The page operations as a recorder: "front 2 on 1 at 100" and so on; the
// n-th call (1-based) can fail as a page operation that reported its failure.
class RecordingPages final : public PageOperations {
public:
    explicit RecordingPages(EventLog& log) : log_(log) {}
    // calls is counted from 1 and includes sides that are abandoned. duringSide receives that
    // number before the side is drawn. The poll loop runs only when targets has a cancelRequested
    // set, and at most pollsPerSide times; the first true answer returns Interrupted without
    // logging the side. Otherwise the log reads, for example, "back 3 on 1 at 75 blank", with the
    // destination as its integer. The side whose call number equals failOnCall returns 482. With
    // failOnCall 0 this never happens, since calls is already 1 on the first side.
    qint16 DrawPage(PageSide side, PageTargets& targets, PageDestination destination, int page, double zoom,
                    bool blank) override
    {
        ++calls;
        // A side that takes long asks the driver's poll as the page frame
        // does, `pollsPerSide` times, and is abandoned when it says so.
        if (duringSide)
            duringSide(calls);
        for (int i = 0; i < pollsPerSide && targets.cancelRequested; ++i) {
            ++polls;
            if (targets.cancelRequested()) {
                log_ << QStringLiteral("side abandoned");
                return static_cast<qint16>(RenderError::Interrupted);
            }
        }
        log_ << QStringLiteral("%1 %2 on %3 at %4%5")
                    .arg(side == PageSide::Front ? QStringLiteral("front") : QStringLiteral("back"))
                    .arg(page)
                    .arg(static_cast<int>(destination))
                    .arg(zoom)
                    .arg(blank ? QStringLiteral(" blank") : QString());
        return calls == failOnCall ? qint16(482) : qint16(0);
    }
    int calls = 0;
    int failOnCall = 0;
    int pollsPerSide = 0;
    int polls = 0;
    std::function<void(int call)> duringSide;

private:
    EventLog& log_;
};
