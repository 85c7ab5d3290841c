#pragma once

// The texts bench_load and bench_load_win32 put into the text box: prose, single long lines,
// blank lines, a word a line, texts at the text box's capacity and at its bounds of lines
// and line length, and a book of 300000 lines, as the bytes of a file.

#include "TextCapacity.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace TextShapes {

// The UTF-16 code units of UTF-8 text of the Basic Multilingual Plane, a line feed counting 2
// as it does once it is CR LF.
inline std::ptrdiff_t units(const std::string &utf8)
{
    std::ptrdiff_t count = 0;
    for (const char byte : utf8) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++count;
        if (byte == '\n')
            ++count;
    }
    return count;
}

// UTF-8 prose with bare LF line breaks, lines of at most `width` bytes (or one word), a
// blank line every eighth line. It stops at `bytes` bytes, or once its text (LF counting 2)
// reaches `maxUnits` code units, whichever comes first, padded with spaces to hit the mark
// exactly; or before its line `lines + 1` begins, unpadded.
inline std::string prose(std::ptrdiff_t bytes, std::ptrdiff_t maxUnits, std::ptrdiff_t width,
                         std::ptrdiff_t lines = std::numeric_limits<std::ptrdiff_t>::max())
{
    static const char *const words[] = {
        "the",    "reader", "follows",   "each",   "word",     "and",     "a",        "sentence",
        "ends",   "speed",  "comes",     "with",   "practice", "eyes",    "move",     "less",
        "page",   "line",   "of",        "to",     "czytanie", "szybkie", "słowo",    "każde",
        "zdanie", "oko",    "ćwiczenie", "źródło", "żółw",     "tekst",   "prędkość", "naprzód",
    };
    constexpr std::uint32_t wordCount = std::uint32_t(std::size(words));

    std::string out;
    out.reserve(std::size_t(std::min<std::ptrdiff_t>(bytes, std::ptrdiff_t{1} << 30)));
    std::ptrdiff_t textUnits = 0;
    std::uint32_t seed = 12345;
    std::ptrdiff_t lineStart = 0;
    std::ptrdiff_t breaks = 0;
    int wrapped = 0;
    bool sentenceStart = true;
    for (;;) {
        seed = seed * 1664525u + 1013904223u;
        std::string word = words[(seed >> 16) % wordCount];
        if (sentenceStart && word[0] >= 'a' && word[0] <= 'z')
            word[0] = char(word[0] - 'a' + 'A');
        sentenceStart = (seed >> 8) % 9 == 0;
        if (sentenceStart)
            word += '.';
        const std::ptrdiff_t size = std::ptrdiff_t(out.size());
        std::string piece = size == lineStart ? word : " " + word;
        if (size - lineStart + std::ptrdiff_t(piece.size()) > width) {
            piece = ++wrapped % 8 == 0 ? "\n\n" + word : "\n" + word;
            lineStart = size + std::ptrdiff_t(piece.size() - word.size());
        }
        const std::ptrdiff_t pieceBreaks = std::count(piece.begin(), piece.end(), '\n');
        const std::ptrdiff_t pieceUnits = units(piece);
        if (size + std::ptrdiff_t(piece.size()) > bytes || textUnits + pieceUnits > maxUnits)
            break;
        if (breaks + pieceBreaks >= lines)
            return out;
        out += piece;
        textUnits += pieceUnits;
        breaks += pieceBreaks;
    }
    const std::ptrdiff_t pad = std::min(bytes - std::ptrdiff_t(out.size()), maxUnits - textUnits);
    out.append(std::size_t(pad), ' ');
    return out;
}

// A single line of one repeated byte: no place where a line may break.
inline std::string repeated(char byte, std::ptrdiff_t bytes)
{
    return std::string(std::size_t(bytes), byte);
}

// A single line of hex digits, as a dump or a key: letters and digits with no break either.
inline std::string hexLine(std::ptrdiff_t bytes)
{
    std::string out(std::size_t(bytes), '\0');
    std::uint32_t seed = 2024;
    for (char &c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = "0123456789abcdef"[seed >> 28];
    }
    return out;
}

// `lines` line breaks and nothing else; LF counts 2, so 8 Mi of them fill 16 Mi code units.
inline std::string blankLines(std::ptrdiff_t lines)
{
    return std::string(std::size_t(lines), '\n');
}

// Lines of `length` letters, as many as `maxUnits` code units hold (a line break counting 2).
inline std::string longestLines(std::ptrdiff_t maxUnits, std::ptrdiff_t length)
{
    std::string out;
    std::ptrdiff_t units = 0;
    while (units + (units > 0 ? 2 : 0) + length <= maxUnits) {
        if (units > 0) {
            out += '\n';
            units += 2;
        }
        out += repeated('x', length);
        units += length;
    }
    return out;
}

struct Shape
{
    std::string name;
    std::function<std::string()> bytes;
    std::ptrdiff_t capacity; // code units the text box may take when opening it
};

// Every shape, for a text box of capacity `box`. The shapes at its bounds of lines and line
// length are there only where it has such bounds.
inline std::vector<Shape> shapes(const TextCapacity &box)
{
    constexpr std::ptrdiff_t MB = 1000 * 1000;
    const std::ptrdiff_t cap = box.units;
    constexpr std::ptrdiff_t oneLine = std::numeric_limits<std::ptrdiff_t>::max();
    std::vector<Shape> list = {
        {"prose 1 MB", [=] { return prose(1 * MB, cap, 70); }, cap},
        {"prose 10 MB", [=] { return prose(10 * MB, cap, 70); }, cap},
        {"one line of y, 1 MB", [] { return repeated('y', 1 * MB); }, cap},
        {"one line of hex, 1 MB", [] { return hexLine(1 * MB); }, cap},
        {"one line of x, 10 MB", [] { return repeated('x', 10 * MB); }, cap},
        {"one line of words, 5 MB", [=] { return prose(5 * MB, cap, oneLine); }, cap},
        {"blank lines at capacity", [=] { return blankLines(cap / 2); }, cap},
        {"a word a line at capacity", [=] { return prose(4 * cap, cap, 1); }, cap},
        {"prose at capacity", [=] { return prose(4 * cap, cap, 70); }, cap},
    };
    if (box.lines != TextCapacity::Unlimited) {
        const std::ptrdiff_t lines = box.lines;
        list.push_back({"blank lines at most", [=] { return blankLines(lines - 1); }, cap});
        list.push_back({"a word a line at most", [=] { return prose(4 * cap, cap, 1, lines); }, cap});
    }
    if (box.lineLength != TextCapacity::Unlimited) {
        const std::ptrdiff_t length = box.lineLength;
        list.push_back({"longest line", [=] { return repeated('x', length); }, cap});
        list.push_back({"longest lines at capacity", [=] { return longestLines(cap, length); }, cap});
    }
    // A book: 300000 lines of at most 45 bytes, a blank line every eighth.
    list.push_back({"book of 300000 lines", [=] { return prose(4 * cap, cap, 45, 300000); }, cap});
    return list;
}

// Prose of `units` code units in lines of `width` bytes (1 for a word a line), opened with a
// capacity of at least its length.
inline Shape proseOf(const std::string &argument, std::ptrdiff_t units, std::ptrdiff_t width, const TextCapacity &box)
{
    return {"prose of " + argument, [=] { return prose(4 * units, units, width); }, std::max(box.units, units)};
}

} // namespace TextShapes
