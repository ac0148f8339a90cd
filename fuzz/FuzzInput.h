#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The fuzzer's bytes, taken apart: a few leading bytes steer the target
// (engine, separators, field lengths), the rest is the text under test.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ >= size_; }

    // The next byte, 0 when none is left.
    uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

    // The next n bytes (fewer at the end).
    QByteArray Bytes(size_t n)
    {
        const size_t take = n < size_ - position_ ? n : size_ - position_;
        QByteArray bytes(reinterpret_cast<const char*>(data_ + position_), static_cast<qsizetype>(take));
        position_ += take;
        return bytes;
    }

    QByteArray Rest() { return Bytes(size_ - position_); }

    // The next n bytes as one character each (Latin-1), as the fixed-position
    // texts of TABLASS are laid out: a byte is a position.
    QString Latin1(size_t n) { return QString::fromLatin1(Bytes(n)); }

    // A text whose length (0-255) comes first.
    QString Latin1Text() { return Latin1(Byte()); }

    // The next n bytes (at most 8) as an unsigned number, little-endian.
    uint64_t Number(size_t n)
    {
        uint64_t value = 0;
        for (size_t k = 0; k < n && k < 8; ++k)
            value |= static_cast<uint64_t>(Byte()) << (8 * k);
        return value;
    }

    // The next 8 bytes as the bits of a double: any value, NaN and the
    // infinities included.
    double RawDouble()
    {
        const uint64_t bits = Number(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The rest as text: UTF-8, invalid sequences as replacement characters.
    QString RestAsText() { return QString::fromUtf8(Rest()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
