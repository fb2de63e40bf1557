// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnAccess.h"

#include "AccessNames.h"
#include "PawnAccessParser.h"
#include "PawnAccessSource.h"
#include "PawnAccessText.h"

#include <memory>

namespace
{

PawnAccess accessOf(const AccessNote &note, std::optional<qint32> value = std::nullopt)
{
    PawnAccess access;
    const AccessVerdict verdict = AccessMessageVerdict(note.kind);
    access.refused = verdict == AccessVerdict::Refused;
    access.unsure = verdict == AccessVerdict::Unsure;
    access.kind = note.kind;
    access.message = AccessNoteText(note);
    if (verdict == AccessVerdict::Compiles)
        access.value = value;
    return access;
}

// The stages one after the other: the text the compiler reads, then its expression.
PawnAccess readStages(QStringView typed, bool startsInString)
{
    const AccessSource source = ReadAccessSource(typed, startsInString);
    if (source.verdict != AccessSource::Read)
        return accessOf(source.note);
    const AccessReading reading =
        ParseAccess(source.code.isNull() ? typed : QStringView(source.code), typed, startsInString);
    return accessOf(reading.note, reading.value);
}

std::optional<qint32> joinedFlags(QStringView text)
{
    quint32 flags = 0;
    qsizetype pieces = 0;
    for (QStringView piece : text.tokenize(u'|')) {
        // Only the blanks the compiler takes for blanks; any other goes to the whole reading.
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece = piece.sliced(1);
        while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
            piece.chop(1);
        if (piece.isEmpty() || !isAsciiLetter(piece[0].unicode()) ||
            !std::all_of(piece.begin(), piece.end(),
                         [](QChar c) { return isNameCharacter(c.unicode()); }))
            return std::nullopt;
        const AccessName *flag = FindAccessName(piece);
        if (!flag || !flag->accessFlag)
            return std::nullopt;
        flags |= quint32(*flag->value);
        ++pieces;
    }
    return pieces > 1 ? std::optional<qint32>(qint32(flags)) : std::nullopt;
}

} // namespace

// The whole reader, through a cache of what it found in the texts it read last: the checks read
// the whole form after every keystroke, and every row but the one typed in is as it was. A slot
// per hash, a thread's own, so it stays bounded and needs no lock.
struct PawnAccessCache {
    struct Slot {
        QString text;
        bool nameEndsInCaret = false;
        PawnAccess access;
    };
    static constexpr size_t Slots = 4096;
    std::unique_ptr<Slot[]> entries = std::make_unique<Slot[]>(Slots);

    PawnAccess read(QStringView text, bool nameEndsInCaret)
    {
        Slot &slot = entries[qHash(text, size_t(nameEndsInCaret)) & (Slots - 1)];
        if (slot.nameEndsInCaret == nameEndsInCaret && !slot.text.isNull() && slot.text == text)
            return slot.access;
        slot.access = readStages(text, nameEndsInCaret);
        slot.text = text.toString();
        slot.nameEndsInCaret = nameEndsInCaret;
        return slot.access;
    }
};

PawnAccessCache &ThreadPawnAccessCache()
{
    thread_local PawnAccessCache cache;
    return cache;
}

PawnAccess EvaluatePawnAccess(QStringView text, bool nameEndsInCaret)
{
    PawnAccessCache *cache = nullptr;
    return EvaluatePawnAccess(text, nameEndsInCaret, cache);
}

PawnAccess EvaluatePawnAccess(QStringView text, bool nameEndsInCaret, PawnAccessCache *&cache)
{
    // The usual texts, one flag or a small number or the add strip's default, need no descent;
    // this runs for every row after every keystroke.
    if (!text.isEmpty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return isAsciiDigit(c.unicode()); })) {
        PawnAccess access;
        access.value = text.toInt();
        return access;
    }
    if (!text.isEmpty() && isAsciiLetter(text[0].unicode()) &&
        std::all_of(text.begin(), text.end(),
                    [](QChar c) { return isNameCharacter(c.unicode()); })) {
        if (const AccessName *flag = FindAccessName(text); flag && flag->accessFlag) {
            PawnAccess access;
            access.value = flag->value;
            return access;
        }
    }
    // Flags joined by | (blanks allowed), each an ADMIN_ name.
    if (const std::optional<qint32> flags = joinedFlags(text)) {
        PawnAccess access;
        access.value = flags;
        return access;
    }
    // The flags as letters, read_flags("cd").
    if (text.startsWith(u"read_flags(\"") && text.endsWith(u"\")")) {
        if (const std::optional<qint32> value = ReadFlagsValue(text.sliced(12, text.size() - 14))) {
            PawnAccess access;
            access.value = value;
            return access;
        }
    }
    if (text == u"Права")
        return accessOf({AccessMessage::AddStripDefault, {}});
    if (!cache)
        cache = &ThreadPawnAccessCache();
    return cache->read(text, nameEndsInCaret);
}

qint32 AccessFlagsFromLetters(QStringView letters)
{
    quint32 flags = 0;
    for (QChar c : letters)
        if (c >= u'a' && c <= u'z')
            flags |= 1u << (c.unicode() - u'a');
    return qint32(flags);
}
