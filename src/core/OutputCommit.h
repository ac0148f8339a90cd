#pragma once

#include <vector>

class OutputFile;

// Finished outputs put in place as one (a run's F.1357 file, JSON, PDF and
// folder of certificates): each is flushed to disk, then renamed over its
// destination with the cleanup signals held back from the first rename to
// the last, what each destination held kept under a hidden name beside it.
// A rename that fails puts back every destination replaced before it and
// removes the files not yet in place, so a failure leaves every earlier file
// as it was; a signal meanwhile is honoured once every file is in place.
//
// Failures throw AppError with a Spanish description that names the file.
class OutputCommit {
public:
    void Add(OutputFile& file) { files_.push_back(&file); }
    void Commit();

private:
    std::vector<OutputFile*> files_;
};
