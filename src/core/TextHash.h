#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <string_view>

// The hash of the program's own tables keyed by text on the paths a run
// takes for every page (the columns of a result, the measured texts of a
// page, the operations of the form). Qt's seeded string hash was measured
// to take a fifth of a run's time on the virtual machines the program is
// benchmarked on; the standard library's costs a fraction of it. The tables
// hold the company's own data and are bounded.
inline size_t TextHash(QStringView text) noexcept
{
    return std::hash<std::u16string_view>{}(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

struct TextHasher {
    size_t operator()(const QString& text) const noexcept { return TextHash(text); }
};
