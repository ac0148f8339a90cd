#pragma once

#include <QString>

class RunContext;

// Writes the front and back pages of the run's first `employees` employees
// as JSON: what each page draws, in points from the page's top-left corner,
// as the run's PDF file draws it. Page by page (front, then back, as the
// run's PDF orders them), every text with its resolved font and baseline
// origin, every stroked line and every filled rectangle:
//
//   {"unit": "pt", "pageWidth": 612, "pageHeight": 792,
//    "pages": [{"employee": 1, "code": "...", "side": "front",
//               "texts": [{"text", "family", "bold", "italic", "underline", "size", "x", "y"}],
//               "lines": [{"x1", "y1", "x2", "y2", "width"}],
//               "rectangles": [{"x", "y", "width", "height"}]}]}
//
// The reference script of the benchmarks draws the same pages from it.
// False after writing the reason to `error`.
bool RecordCertificatePages(RunContext& context, int employees, const QString& path, QString& error);
