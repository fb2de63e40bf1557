// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of a table made by the compiler, kept in one array of characters and named by their
// place in it rather than by pointers. A table of pointers is relocated as the program loads,
// which writes, and so copies, every page of it in every process; a pool is read-only data that
// is only read where it is looked at.

#include <QStringView>

#include <cstddef>

// A text's place in its pool; a null place stands for a null pointer.
struct PooledText {
    static constexpr quint32 Null = 0xFFFFFFFFu;
    quint32 at = Null;
    quint32 size = 0;
};

// The units that `text` takes in a pool, its NUL included; none for a null pointer.
consteval std::size_t PoolUnits(const char16_t *text)
{
    std::size_t units = 0;
    if (!text)
        return 0;
    while (text[units])
        ++units;
    return units + 1;
}

template <std::size_t Units> class TextPool
{
public:
    // Adds `text` with a NUL after it, so that its view's data is a NUL-ended string too.
    consteval PooledText add(const char16_t *text)
    {
        if (!text)
            return PooledText();
        PooledText place{quint32(used), 0};
        while (text[place.size])
            units[used++] = text[place.size++];
        units[used++] = u'\0';
        return place;
    }
    // Whether the place holds `text`; for the compiler's own use, where a view into the pool
    // being made cannot be had.
    consteval bool holds(PooledText place, const char16_t *text) const
    {
        if (place.at == PooledText::Null)
            return !text;
        for (quint32 k = 0; k < place.size; ++k)
            if (units[place.at + k] != text[k])
                return false;
        return !text[place.size];
    }
    constexpr QStringView view(PooledText place) const
    {
        return place.at == PooledText::Null ? QStringView()
                                            : QStringView(units + place.at, place.size);
    }
    // The NUL-ended text, or nullptr for a null place.
    constexpr const char16_t *text(PooledText place) const
    {
        return place.at == PooledText::Null ? nullptr : units + place.at;
    }

private:
    char16_t units[Units + 1] = {};
    std::size_t used = 0;
};
