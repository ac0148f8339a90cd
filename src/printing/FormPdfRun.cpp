#include "printing/FormPdfRun.h"

#include "core/AppError.h"
#include "core/OutputFile.h"
#include "core/UserInterface.h"
#include "engine/run/PageProduction.h"
#include "engine/run/RunContext.h"
#include "printing/ArchivalPdf.h"
#include "printing/FullDisk.h"
#include "printing/PdfFileWriter.h"
#include "printing/PdfFormAssembly.h"
#include "printing/PdfPartsJoiner.h"
#include "printing/RunPdf.h"
#include "render/CertificateBack.h"
#include "render/CertificateFront.h"
#include "render/DrawingPrimitives.h"
#include "render/FormLayerSurface.h"
#include "render/PageFrame.h"
#include "render/PainterSurface.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

namespace {

constexpr qint32 kPathFileAccessError = 75;
constexpr int kMaximumWorkers = 64;
// Sides produced ahead of the drawing, per worker.
constexpr size_t kQueuedSidesPerWorker = 32;

struct PageFailure {
    int page = 0;
    qint32 number = 0;
    QString description;
};

// The form of one side of the certificate: what its blank form and the
// first page of the run drawn on it both draw.
struct SideForm {
    bool known = false;
    int index = -1; // its page in the form document
    std::vector<DrawingOperation> operations;
    DrawingOperationCounts counts;
};
using SideForms = std::array<SideForm, 2>;

int FormSlot(const PrintedSide& side)
{
    return side.front ? 0 : 1;
}

void DrawSide(DrawingSurface& surface, const PrintedSide& side, const PageContent& content,
              const CertificateSettings& settings, bool blank)
{
    if (side.front)
        DrawCertificateFront(surface, PrinterScale(), 100, content, settings, blank);
    else
        DrawCertificateBack(surface, PrinterScale(), 100, content, settings, blank);
}

std::vector<DrawingOperation> CollectOperations(QPainter& painter, QPrinter& printer, const PrintedSide& side,
                                                const PageContent& content, const CertificateSettings& settings,
                                                bool blank)
{
    painter.save();
    PainterSurface surface(painter, 1.0, PrinterLinePixel(printer));
    FormLayerSurface collector(surface);
    DrawSide(collector, side, content, settings, blank);
    painter.restore();
    return std::move(collector.collected);
}

// A PDF printer of the certificate writing to `path` with the document's
// settings (PDF/A-1b), so that every part embeds its fonts alike.
std::unique_ptr<QPrinter> PartPrinter(const QString& path, const PdfDocumentInfo& info)
{
    std::unique_ptr<QPrinter> printer = CertificatePdfPrinter();
    printer->setOutputFileName(path);
    PrepareArchivalPdf(*printer, info);
    return printer;
}

struct SideWork {
    int sequence = 0; // the side's place in the document
    PrintedSide side;
    PageContent content;
};

// Where a side went: page `index` of its part, on its form or not.
struct DrawnSide {
    int sequence = 0;
    int index = 0;
    int formSlot = 0;
    bool onForm = false;
};

// One part of the document: the sides of one worker, each with the form's
// operations left out (a side that lacks some of them is drawn whole).
class PartWriter {
public:
    PartWriter(const QString& path, const PdfDocumentInfo& info, const CertificateSettings& settings, bool blank,
               const SideForms& forms)
        : path_(path), printer_(PartPrinter(path, info)), settings_(settings), blank_(blank), forms_(forms)
    {}

    bool Begin() { return painter_.begin(printer_.get()); }

    // False when the printer refused a new page.
    bool Draw(const SideWork& work)
    {
        if (!drawn.empty() && !printer_->newPage())
            return false;
        const SideForm& form = forms_[FormSlot(work.side)];
        painter_.save();
        {
            PainterSurface surface(painter_, 1.0, PrinterLinePixel(*printer_), &measurements_);
            FormLayerSurface values(surface, form.counts);
            DrawSide(values, work.side, work.content, settings_, blank_);
            const bool onForm = values.HasWholeForm();
            if (!onForm)
                DrawOperations(surface, values.leftOut);
            drawn.push_back(DrawnSide{work.sequence, int(drawn.size()), FormSlot(work.side), onForm});
        }
        painter_.restore();
        return true;
    }

    // A part that failed: its painting ends on the thread that began it
    // (the engine's fonts belong to that thread), and what it wrote is
    // left to the folder's removal.
    void Abandon() noexcept
    {
        if (painter_.isActive())
            painter_.end();
    }

    // False when the document could not be finished whole.
    bool End()
    {
        const bool ended = !painter_.isActive() || painter_.end();
        QFile part(path_);
        if (!ended || !part.open(QIODevice::ReadOnly) || part.size() < 5 || !part.seek(part.size() - 6))
            return false;
        return part.read(6).contains("%%EOF");
    }

    const QString& Path() const { return path_; }

    std::vector<DrawnSide> drawn;

private:
    QString path_;
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    TextMeasurements measurements_;
    const CertificateSettings& settings_;
    bool blank_;
    const SideForms& forms_;
};

// The sides waiting for a worker, shared by all of them: whichever worker is
// free takes the next one, so that none waits while another's share piles
// up. Bounded, so that the pages produced ahead of the drawing stay few.
class SideQueue {
public:
    explicit SideQueue(size_t limit) : limit_(limit) {}

    // Waits for room; false once the queue was stopped.
    bool Push(SideWork work)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        spaceFree_.wait(lock, [this] { return queue_.size() < limit_ || stopped_; });
        if (stopped_)
            return false;
        queue_.push_back(std::move(work));
        workWaiting_.notify_one();
        return true;
    }

    // The next side; nothing once the queue is closed and empty, or stopped.
    std::optional<SideWork> Pop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        workWaiting_.wait(lock, [this] { return !queue_.empty() || closed_ || stopped_; });
        if (stopped_ || queue_.empty())
            return std::nullopt;
        SideWork work = std::move(queue_.front());
        queue_.pop_front();
        spaceFree_.notify_one();
        return work;
    }

    // No more sides: the workers finish what is queued.
    void Close()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        workWaiting_.notify_all();
    }

    // A worker failed: nothing more is pushed or drawn.
    void Stop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        queue_.clear();
        workWaiting_.notify_all();
        spaceFree_.notify_all();
    }

private:
    size_t limit_;
    std::mutex mutex_;
    std::condition_variable workWaiting_;
    std::condition_variable spaceFree_;
    std::deque<SideWork> queue_;
    bool closed_ = false;
    bool stopped_ = false;
};

// A part drawn on a thread of its own from the shared queue, or on the
// calling thread when the run has one worker (queue null).
class DrawingWorker {
public:
    DrawingWorker(std::unique_ptr<PartWriter> writer, SideQueue* queue) : writer_(std::move(writer)), queue_(queue)
    {
        if (queue_)
            thread_ = std::thread([this] { Run(); });
        else
            begun_ = writer_->Begin();
    }
    ~DrawingWorker()
    {
        if (thread_.joinable())
            thread_.join();
    }
    DrawingWorker(const DrawingWorker&) = delete;
    DrawingWorker& operator=(const DrawingWorker&) = delete;

    // Draws a side on the calling thread (a worker without a thread); false
    // once it has failed.
    bool Draw(const SideWork& work)
    {
        if (!failure_) {
            DrawGuarded(work);
            if (failure_)
                writer_->Abandon();
        }
        return !failure_;
    }

    // Waits for the part to be finished (the queue closed first); the
    // failure, if any.
    std::optional<PageFailure> Finish()
    {
        if (thread_.joinable())
            thread_.join();
        else if (!failure_ && !finished_)
            EndPart();
        finished_ = true;
        return failure_;
    }

    PartWriter& Writer() { return *writer_; }

private:
    // Whatever happens here (a failure, a stop, an exception), the painting
    // begun on this thread ends on it before the thread does: ended
    // elsewhere, it would use the fonts of a thread that is gone.
    void Run() noexcept
    {
        try {
            begun_ = writer_->Begin();
            while (std::optional<SideWork> work = queue_->Pop()) {
                DrawGuarded(*work);
                if (failure_)
                    break;
            }
            if (!failure_)
                EndPart();
        } catch (...) {
            if (!failure_)
                failure_ = PageFailure{0, ErrorNumber::DeviceIoError, QString()};
        }
        if (failure_) {
            queue_->Stop();
            writer_->Abandon();
        }
    }

    void DrawGuarded(const SideWork& work)
    {
        if (!begun_) {
            failure_ = PageFailure{0, kPathFileAccessError, QString()};
            return;
        }
        try {
            if (!writer_->Draw(work))
                failure_ = PageFailure{0, kPathFileAccessError, QString()};
        } catch (const AppError& error) {
            failure_ = PageFailure{work.side.page, error.number, error.description};
        } catch (const std::bad_alloc&) {
            failure_ = PageFailure{work.side.page, RenderError::OutOfMemory, QStringLiteral("Memoria insuficiente")};
        } catch (const std::exception& error) {
            failure_ =
                PageFailure{work.side.page, ErrorNumber::UnspecifiedFailure, QString::fromLocal8Bit(error.what())};
        }
    }

    void EndPart()
    {
        if (!writer_->End())
            failure_ = PageFailure{0, ErrorNumber::DeviceIoError, QString()};
    }

    std::unique_ptr<PartWriter> writer_;
    SideQueue* queue_;
    std::thread thread_;
    bool begun_ = false;
    bool finished_ = false;
    // Written by the worker's thread, read after it is joined.
    std::optional<PageFailure> failure_;
};

// The folder of the run's temporary files, beside the destination (the
// parts together are as large as the document); a signal removes it.
class WorkFolder {
public:
    explicit WorkFolder(const OutputFile& file)
    {
        // A signal between making the folder and registering it, or while
        // it is removed after being let go, would leave it behind.
        const CleanupSignalsHeldBack heldBack;
        folder_.emplace(QFileInfo(file.WritePath()).absolutePath() + QStringLiteral("/.ganancias-pdf-XXXXXX"));
        if (!folder_->isValid())
            throw AppError(
                kPathFileAccessError,
                QStringLiteral("No se pudo crear el archivo %1.").arg(QDir::toNativeSeparators(file.Path())));
        cleanupHandle_ = RegisterFolderToRemoveOnSignal(folder_->path());
    }
    ~WorkFolder()
    {
        // Removed while still registered: a signal meanwhile removes the rest.
        folder_->remove();
        UnregisterFileToRemoveOnSignal(cleanupHandle_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString File(const QString& name) const { return folder_->filePath(name); }

private:
    std::optional<QTemporaryDir> folder_;
    int cleanupHandle_ = -1;
};

int ReportFileFailure(UserInterface& ui, const QString& text, qint32 number)
{
    ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"), text);
    return number;
}

// A worker's file failure, told while the parts still fill the disk: the
// engine does not say why a write failed.
int ReportWorkerFailure(UserInterface& ui, const PageFailure& failure, const OutputFile& file)
{
    const QString target = QDir::toNativeSeparators(file.Path());
    if (failure.page <= 0 && NoRoomLeftFor(file.WritePath()))
        return ReportFileFailure(ui, PdfWriteFailureText(file.Path(), ErrorNumber::DiskFull, QString()),
                                 ErrorNumber::DiskFull);
    if (failure.page > 0)
        return ReportPageFailure(ui, PageDestination::Printer, failure.page, failure.number, failure.description);
    if (failure.number == ErrorNumber::DeviceIoError)
        return ReportFileFailure(ui, QStringLiteral("No se pudo escribir el archivo %1 (¿disco lleno?).").arg(target),
                                 failure.number);
    return ReportFileFailure(ui, QStringLiteral("No se pudo escribir el archivo %1.").arg(target), failure.number);
}

} // namespace

int DefaultPdfWorkers()
{
    bool ok = false;
    const int chosen = qEnvironmentVariableIntValue("GANANCIAS_HILOS", &ok);
    if (ok && chosen >= 1 && chosen <= kMaximumWorkers)
        return chosen;
    return std::clamp(QThread::idealThreadCount(), 1, kMaximumWorkers);
}

int DrawPdfSidesOnForms(RunContext& context, OutputFile& file, const QList<PrintedSide>& sides,
                        const PdfDocumentInfo& info, int workers)
{
    // A device cannot be read back to be assembled: it is drawn directly.
    if (file.WritesDirectly() || sides.isEmpty() || !PdfDrawingRefusal().isEmpty())
        return DrawPdfSides(context, file, sides, info);
    const CertificateSettings settings = RunCertificateSettings(context.company, context.run);
    PageProducer producer(context.company, context.run);
    return DrawPdfSidesOnForms(context.company.ui, settings, context.run.runOptions.blankForm, file, sides, info,
                               workers, [&producer](const PrintedSide& side) {
                                   return side.front ? producer.ProduceFront(side.page)
                                                     : producer.ProduceBack(side.page);
                               });
}

struct FormPdfWriter::State {
    State(UserInterface& userInterface, const CertificateSettings& certificateSettings, bool blankForm,
          OutputFile& outputFile, const PdfDocumentInfo& documentInfo, int sides, int workerCount)
        : ui(userInterface), settings(certificateSettings), blank(blankForm), file(outputFile), info(documentInfo),
          sideCount(sides), workers(std::clamp(workerCount, 1, kMaximumWorkers)),
          target(QDir::toNativeSeparators(outputFile.Path()))
    {}
    // Left without Finish (a failure on the caller's side): the workers stop
    // before they are joined.
    ~State()
    {
        if (queue)
            queue->Stop();
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    UserInterface& ui;
    CertificateSettings settings;
    bool blank;
    OutputFile& file;
    PdfDocumentInfo info;
    int sideCount;
    int workers;
    QString target;

    std::optional<WorkFolder> folder;
    QString formPath;
    std::unique_ptr<QPrinter> formPrinter;
    QPainter formPainter;
    SideForms forms;
    int formPages = 0;
    std::unique_ptr<SideQueue> queue; // with more than one worker
    std::vector<std::unique_ptr<DrawingWorker>> drawers;
    QStringList partPaths;
    int added = 0;

    // A side's content could not be produced: reported before anything a
    // worker met.
    std::optional<PageFailure> productionFailure;
    // The document cannot be made at all (no folder, form or side); shown as is.
    std::optional<AppError> fileFailure;
    bool finished = false;

    bool Failed() const { return productionFailure || fileFailure; }
    void Start();
    void LearnForm(const PrintedSide& side, const PageContent& content);
    int Finish();
};

void FormPdfWriter::State::Start()
{
    folder.emplace(file);
    formPath = folder->File(QStringLiteral("formulario.pdf"));
    formPrinter = PartPrinter(formPath, info);
    if (!formPainter.begin(formPrinter.get()))
        throw AppError(kPathFileAccessError, QStringLiteral("No se pudo crear el archivo %1.").arg(target));
    if (workers > 1)
        queue = std::make_unique<SideQueue>(size_t(workers) * kQueuedSidesPerWorker);
    for (int w = 0; w < workers; ++w) {
        partPaths << folder->File(QStringLiteral("parte-%1.pdf").arg(w + 1));
        drawers.push_back(std::make_unique<DrawingWorker>(
            std::make_unique<PartWriter>(partPaths.back(), info, settings, blank, forms), queue.get()));
    }
}

// The form of the side's kind, from the first side of that kind, before
// any side of that kind reaches a worker.
void FormPdfWriter::State::LearnForm(const PrintedSide& side, const PageContent& content)
{
    SideForm& form = forms[FormSlot(side)];
    if (form.known)
        return;
    form.operations =
        CommonOperations(CollectOperations(formPainter, *formPrinter, side, PageContent(), settings, true),
                         CollectOperations(formPainter, *formPrinter, side, content, settings, blank));
    for (const DrawingOperation& operation : form.operations)
        ++form.counts[operation];
    if (formPages > 0 && !formPrinter->newPage())
        throw AppError(kPathFileAccessError, QStringLiteral("No se pudo escribir el archivo %1.").arg(target));
    formPainter.save();
    PainterSurface surface(formPainter, 1.0, PrinterLinePixel(*formPrinter));
    DrawOperations(surface, form.operations);
    formPainter.restore();
    form.index = formPages++;
    form.known = true;
}

int FormPdfWriter::State::Finish()
{
    std::optional<PageFailure> failure = productionFailure;
    if (queue)
        queue->Close();
    for (auto& drawer : drawers) {
        const std::optional<PageFailure> failed = drawer->Finish();
        if (!failure && failed)
            failure = failed;
    }
    if (fileFailure) {
        if (NoRoomLeftFor(file.WritePath()))
            return ReportWorkerFailure(ui, PageFailure{0, ErrorNumber::DiskFull, QString()}, file);
        return ReportFileFailure(ui, fileFailure->description, fileFailure->number);
    }
    if (failure)
        return ReportWorkerFailure(ui, *failure, file);
    if (added != sideCount)
        return ReportFileFailure(ui, QStringLiteral("No se pudo escribir el archivo %1.").arg(target),
                                 ErrorNumber::DeviceIoError);
    if (!formPainter.end())
        return ReportWorkerFailure(ui, PageFailure{0, ErrorNumber::DeviceIoError, QString()}, file);

    try {
        std::vector<AssembledPage> pages(static_cast<size_t>(sideCount));
        for (int w = 0; w < workers; ++w) {
            for (const DrawnSide& drawn : drawers[w]->Writer().drawn) {
                const SideForm& form = forms[drawn.formSlot];
                pages[size_t(drawn.sequence)] = AssembledPage{w, drawn.index, drawn.onForm ? form.index : -1};
            }
        }
        drawers.clear();
        // The parts are joined as they are read; a layout the joiner does not
        // know is left to the PDF library, which holds the whole document.
        if (!JoinPdfPartsOnForms(formPath, partPaths, pages, file.WritePath()))
            AssemblePdfOnForms(formPath, partPaths, pages, file.WritePath());
        if (!file.EndsWith(QByteArrayLiteral("%%EOF")))
            throw PdfWriteFailure(file.Path(), file.WritePath());
        CompleteArchivalPdf(file, info);
    } catch (const AppError& error) {
        if (NoRoomLeftFor(file.WritePath()))
            return ReportWorkerFailure(ui, PageFailure{0, ErrorNumber::DiskFull, QString()}, file);
        return ReportFileFailure(ui, error.description, error.number);
    }
    return 0;
}

FormPdfWriter::FormPdfWriter(UserInterface& ui, const CertificateSettings& settings, bool blank, OutputFile& file,
                             const PdfDocumentInfo& info, int sideCount, int workers)
    : state_(std::make_unique<State>(ui, settings, blank, file, info, sideCount, workers))
{
    try {
        state_->Start();
    } catch (const AppError& error) {
        state_->fileFailure = error;
    }
}

FormPdfWriter::~FormPdfWriter() = default;

bool FormPdfWriter::Add(int sequence, const PrintedSide& side, PageContent content)
{
    State& state = *state_;
    if (state.Failed() || state.finished)
        return false;
    if (sequence < 0 || sequence >= state.sideCount) {
        state.fileFailure = AppError(ErrorNumber::InvalidProcedureCall,
                                     QStringLiteral("No se pudo escribir el archivo %1.").arg(state.target));
        return false;
    }
    try {
        state.LearnForm(side, content);
    } catch (const AppError& error) {
        state.fileFailure = error;
        return false;
    }
    ++state.added;
    SideWork work{sequence, side, std::move(content)};
    if (!state.queue)
        return state.drawers.front()->Draw(work);
    return state.queue->Push(std::move(work));
}

void FormPdfWriter::FailProducing(const PrintedSide& side, qint32 number, const QString& description)
{
    if (!state_->Failed())
        state_->productionFailure = PageFailure{side.page, number, description};
}

int FormPdfWriter::Finish()
{
    State& state = *state_;
    if (state.finished)
        return 0;
    state.finished = true;
    return state.Finish();
}

int DrawPdfSidesOnForms(UserInterface& ui, const CertificateSettings& settings, bool blank, OutputFile& file,
                        const QList<PrintedSide>& sides, const PdfDocumentInfo& info, int workers,
                        const SideContent& content)
{
    FormPdfWriter writer(ui, settings, blank, file, info, int(sides.size()), workers);
    for (int sequence = 0; sequence < sides.size(); ++sequence) {
        const PrintedSide& side = sides[sequence];
        PageContent produced;
        try {
            if (!blank)
                produced = content(side);
        } catch (const AppError& error) {
            writer.FailProducing(side, error.number, error.description);
            break;
        } catch (const std::bad_alloc&) {
            writer.FailProducing(side, RenderError::OutOfMemory, QStringLiteral("Memoria insuficiente"));
            break;
        }
        if (!writer.Add(sequence, side, std::move(produced)))
            break;
    }
    return writer.Finish();
}
