#pragma once

#include <QString>
#include <memory>

class QFile;

// The markers of the F.1357 export file of a run: open from the start of
// the run until the dialog is active again or cancelled.
struct ExportFileState {
    bool open = false;
    bool headerWritten = false;
    int lastPageWritten = 0;
    QString path;
    std::shared_ptr<QFile> file;
};
