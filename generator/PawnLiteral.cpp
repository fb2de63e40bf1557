// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnLiteral.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigit(char16_t c)
{
    if (isAsciiDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The UTF-8 bytes of one character, the way the template's encoder writes them.
int encodeUtf8(char32_t c, char out[4])
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// One character of the text, surrogate pairs joined; a lone surrogate is written as U+FFFD.
char32_t characterAt(QStringView text, qsizetype &at)
{
    const char16_t c = text[at++].unicode();
    if (!QChar::isSurrogate(c))
        return c;
    if (QChar::isHighSurrogate(c) && at < text.size() && QChar::isLowSurrogate(text[at].unicode()))
        return QChar::surrogateToUcs4(c, text[at++].unicode());
    return 0xFFFD;
}

// The byte an escape stands for, or -1 when the character after ^ starts no escape. `at` points
// past the ^ and moves past the escape. The compiler keeps the whole value in a cell; the server
// keeps its low byte.
int escapeByte(QStringView text, qsizetype &at)
{
    const char16_t c = text[at].unicode();
    switch (c) {
    case u'^':
    case u'"':
    case u'\'':
    case u'%':
        ++at;
        return c;
    case u'a':
        ++at;
        return 7;
    case u'b':
        ++at;
        return 8;
    case u'e':
        ++at;
        return 27;
    case u'f':
        ++at;
        return 12;
    case u'n':
        ++at;
        return 10;
    case u'r':
        ++at;
        return 13;
    case u't':
        ++at;
        return 9;
    case u'v':
        ++at;
        return 11;
    case u'x': {
        ++at;
        quint32 value = 0;
        for (int digit; at < text.size() && (digit = hexDigit(text[at].unicode())) >= 0; ++at)
            value = (value << 4) + quint32(digit);
        if (at < text.size() && text[at] == u';')
            ++at;
        return int(value & 0xFF);
    }
    default:
        if (!isAsciiDigit(c))
            return -1;
        quint32 value = 0;
        for (; at < text.size() && isAsciiDigit(text[at].unicode()); ++at)
            value = value * 10 + quint32(text[at].unicode() - u'0');
        if (at < text.size() && text[at] == u';')
            ++at;
        return int(value & 0xFF);
    }
}

} // namespace

namespace
{

// `marks`, where given, is set when the text holds `;` or `%`: what a command's checks look
// for, found in the same pass.
template <bool FindMarks> qsizetype plainLiteralBytes(QStringView text, bool *marks)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype bytes = 0;
    qsizetype at = 0;
#if defined(__SSE2__)
    // Eight characters at a time: this runs over every text of the form after every keystroke.
    // Signed comparisons stand in for unsigned ones once the top bit is flipped. Each lane counts
    // its characters of two and of three bytes; a lane holds at most 32767 before it is added up.
    const auto lanes = [](char16_t unit) { return _mm_set1_epi16(short(unit ^ 0x8000)); };
    const __m128i top = _mm_set1_epi16(short(0x8000));
    // The last characters of a text of eight or more are read as the final eight, with the lanes
    // already counted masked off.
    alignas(16) static const quint16 lastLanes[16] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    __m128i seen = _mm_setzero_si128();
    while (at < size && size >= 8) {
        __m128i wide = _mm_setzero_si128();
        for (int round = 0; round < 16383 && at < size; ++round, at += 8) {
            __m128i v, wanted;
            if (at + 8 <= size) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
                wanted = _mm_set1_epi16(-1);
            } else {
                const qsizetype left = size - at;
                v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + size - 8));
                wanted = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lastLanes + left));
                bytes -= 8 - left;
            }
            const __m128i s = _mm_xor_si128(v, top);
            const __m128i surrogate = _mm_cmpeq_epi16(
                _mm_and_si128(v, _mm_set1_epi16(short(0xF800))), _mm_set1_epi16(short(0xD800)));
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(s, lanes(0x20)), surrogate),
                             _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'"')),
                                          _mm_cmpeq_epi16(v, _mm_set1_epi16(u'^'))));
            if (_mm_movemask_epi8(_mm_and_si128(special, wanted)))
                return -1;
            if constexpr (FindMarks)
                seen = _mm_or_si128(
                    seen, _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u';')),
                                                     _mm_cmpeq_epi16(v, _mm_set1_epi16(u'%'))),
                                        wanted));
            // A true comparison is -1 in its lane.
            wide = _mm_sub_epi16(wide, _mm_and_si128(_mm_cmpgt_epi16(s, lanes(0x7F)), wanted));
            wide = _mm_sub_epi16(wide, _mm_and_si128(_mm_cmpgt_epi16(s, lanes(0x7FF)), wanted));
            bytes += 8;
        }
        if (at > size)
            at = size;
        alignas(16) quint16 counts[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(counts), wide);
        for (quint16 count : counts)
            bytes += count;
    }
    if constexpr (FindMarks)
        if (_mm_movemask_epi8(seen))
            *marks = true;
#endif
    for (; at < size; ++at) {
        const char16_t c = units[at];
        if (c < 0x80) {
            if (c < 0x20 || c == u'"' || c == u'^')
                return -1;
            if constexpr (FindMarks)
                if (c == u';' || c == u'%')
                    *marks = true;
            ++bytes;
        } else if (QChar::isSurrogate(c)) {
            return -1;
        } else {
            bytes += c < 0x800 ? 2 : 3;
        }
    }
    return bytes;
}

} // namespace

qsizetype PlainLiteralBytes(QStringView text)
{
    return plainLiteralBytes<false>(text, nullptr);
}

qsizetype PlainLiteralBytes(QStringView text, bool *marks)
{
    *marks = false;
    return plainLiteralBytes<true>(text, marks);
}

QString JoinedLines(QStringView text, QList<qsizetype> *joins)
{
    const auto isBlank = [](QChar c) { return c != u'\0' && c <= u' '; };
    QString joined;
    qsizetype start = 0;
    for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1) {
        QStringView line = text.sliced(start, end - start);
        while (!line.isEmpty() && isBlank(line.back()))
            line.chop(1);
        if (!line.endsWith(u'\\')) {
            if (!joined.isNull())
                joined.append(text.sliced(start, end + 1 - start));
            continue;
        }
        if (joined.isNull())
            joined = text.first(start).toString();
        joined.append(line.chopped(1));
        if (joins)
            joins->append(joined.size());
        // The next line's leading blanks are dropped.
        while (end + 1 < text.size() && isBlank(text[end + 1]) && text[end + 1] != u'\n')
            ++end;
    }
    if (!joined.isNull())
        joined.append(text.sliced(start));
    return joined;
}

PawnLiteral ScanPawnLiteral(QStringView text, QByteArray *value)
{
    const qsizetype valueStart = value ? value->size() : 0;
    PawnLiteral result;
    bool ended = false; // a byte of code 0 was met: the server keeps nothing after it
    char lastKept = 0;
    const auto keep = [&](const char *bytes, int count) {
        if (ended)
            return;
        result.valueBytes += count;
        lastKept = bytes[count - 1];
        if (value)
            value->append(bytes, count);
    };
    const auto refuse = [&](PawnLiteral::Fault fault, QStringView typed) {
        result.fault = fault;
        result.faultAt = typed.data() - text.data();
        result.faultText = typed.toString();
    };

    const char16_t *const units = text.utf16();
    qsizetype at = 0;
    while (at < text.size()) {
        // Most of a text is plain characters of the Basic Multilingual Plane: counted here, and
        // copied only when the bytes are wanted.
        if (!value) {
            qsizetype bytes = 0;
            const qsizetype runStart = at;
            for (; at < text.size(); ++at) {
                const char16_t c = units[at];
                if (c < 0x80) {
                    if (c < 0x20 || c == u'"' || c == u'^')
                        break;
                    ++bytes;
                } else if (QChar::isSurrogate(c)) {
                    break;
                } else {
                    bytes += c < 0x800 ? 2 : 3;
                }
            }
            if (at > runStart) {
                result.sourceBytes += bytes;
                if (!ended) {
                    result.valueBytes += bytes;
                    lastKept = units[at - 1] == u'\\' ? '\\' : 0;
                }
                continue;
            }
        }
        const qsizetype start = at;
        const char16_t c = text[at].unicode();
        // A line the compiler joins is read as one, from the start: where the text holds a
        // line break, the first one met, or a quote that makes the rest code.
        if (c == u'\n' || (c == u'"' && text.indexOf(u'\n', at) >= 0)) {
            QList<qsizetype> joins;
            if (QString joined = JoinedLines(text, &joins); !joined.isNull()) {
                if (value)
                    value->truncate(valueStart);
                PawnLiteral joinedResult = ScanPawnLiteral(joined, value);
                joinedResult.joinedText = std::move(joined);
                joinedResult.joins = std::move(joins);
                return joinedResult;
            }
        }
        if (c == u'"') {
            refuse(PawnLiteral::RawQuote, text.sliced(start, 1));
            return result;
        }
        if (c == u'\r' || c == u'\n') {
            refuse(PawnLiteral::LineBreak, text.sliced(start, 1));
            return result;
        }
        if (c == 0) {
            refuse(PawnLiteral::NulCharacter, text.sliced(start, 1));
            return result;
        }
        if (c != u'^') {
            char bytes[4];
            const int count = encodeUtf8(characterAt(text, at), bytes);
            result.sourceBytes += count;
            if (c < 0x20 && !ended && result.controlText.isEmpty())
                result.controlText = text.sliced(start, 1).toString();
            keep(bytes, count);
            continue;
        }
        ++at;
        if (at == text.size()) {
            refuse(PawnLiteral::TrailingCaret, text.sliced(start));
            return result;
        }
        const int byte = escapeByte(text, at);
        if (byte < 0) {
            qsizetype next = at;
            characterAt(text, next);
            {
                refuse(PawnLiteral::BadEscape, text.sliced(start, next - start));
                return result;
            }
        }
        result.sourceBytes += at - start; // escapes are ASCII
        if (byte == 0) {
            if (!ended)
                result.endingEscape = text.sliced(start, at - start).toString();
            ended = true;
            continue;
        }
        if (byte < 0x20 && byte != '\n' && !ended && result.controlText.isEmpty())
            result.controlText = text.sliced(start, at - start).toString();
        const char kept = char(byte);
        keep(&kept, 1);
    }
    result.endsInBackslash = result.valueBytes > 0 && lastKept == '\\';
    return result;
}

void AppendPawnLiteralValue(QByteArray &value, QStringView text)
{
    // A plain text is kept as written: its UTF-8 goes in at once.
    const qsizetype plain = PlainLiteralBytes(text);
    if (plain < 0) {
        ScanPawnLiteral(text, &value);
        return;
    }
    const qsizetype start = value.size();
    value.resize(start + plain);
    WritePlainUtf8(value.data() + start, text);
}

char *WritePlainUtf8(char *out, QStringView plainText)
{
    for (const QChar character : plainText)
        out += encodeUtf8(character.unicode(), out);
    return out;
}

QByteArray PawnLiteralValue(QStringView text)
{
    QByteArray value;
    AppendPawnLiteralValue(value, text);
    return value;
}

qsizetype Utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < text.size();) {
        const char32_t c = characterAt(text, at);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    return bytes;
}
