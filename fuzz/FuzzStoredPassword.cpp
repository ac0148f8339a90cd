// DecodeStoredPassword on any text: a password or the conversion error, never
// a crash; and every password the encoder writes decodes back to itself.
#include "FuzzInput.h"

#include "core/AppError.h"
#include "core/Configuration.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t filler = input.Byte();
    const QString text = input.RestAsText();

    try {
        DecodeStoredPassword(text);
    } catch (const AppError& error) {
        if (error.number != ErrorNumber::TypeMismatch && error.number != ErrorNumber::InvalidProcedureCall)
            std::abort();
    }

    // Round trip of the passwords the code page can hold.
    QString password;
    for (QChar c : text) {
        if (UnicodeToWindows1252(c) >= 0)
            password += c;
    }
    const QString stored = EncodeStoredPassword(password, 50 + filler % 130);
    if (DecodeStoredPassword(stored) != password.trimmed())
        std::abort();
    return 0;
}
