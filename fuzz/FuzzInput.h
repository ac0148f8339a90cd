#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes, taken apart: a few leading bytes steer the target
// (engine, separators, field lengths), the rest is the text under test.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ >= size_; }

    // The next byte, 0 when none is left.
    uint8_t Byte()
    {
        return position_ < size_ ? data_[position_++] : 0;
    }

    // The next n bytes (fewer at the end).
    QByteArray Bytes(size_t n)
    {
        const size_t take = n < size_ - position_ ? n : size_ - position_;
        QByteArray bytes(reinterpret_cast<const char*>(data_ + position_), static_cast<qsizetype>(take));
        position_ += take;
        return bytes;
    }

    QByteArray Rest() { return Bytes(size_ - position_); }

    // The rest as text: UTF-8, invalid sequences as replacement characters.
    QString RestAsText() { return QString::fromUtf8(Rest()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
