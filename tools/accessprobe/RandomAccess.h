// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random access texts of the kinds an experienced admin, or a slip, may give menu_additem: the
// names the include files declare, the language's operators, numbers, characters and strings in
// their odd spellings, comments and line breaks, and loose runs of tokens glued together. Made
// to be compiled and set against the checks, to find the rules they do not know yet.
#include <QString>
#include <QStringList>

#include <random>

class RandomAccess
{
public:
    // `includeTable`: the text of generator/include-names.txt, where the names come from.
    RandomAccess(const QString &includeTable, quint32 seed);

    QString next();
    // A text for a string of the plugin that holds a quote of its own, or a line a backslash
    // joins to the next: words, then code of the kinds above, or a comment, or a bracket.
    QString textAsCode();

private:
    QString expression(int depth);
    QString atom();
    QString number();
    QString name();
    QString call(int depth);
    QString blank();
    QString soup();
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }
    bool chance(int percent) { return below(100) < percent; }
    const QString &pick(const QStringList &from) { return from[below(int(from.size()))]; }

    std::mt19937 random;
    QStringList macros;
    QStringList values;
    QStringList arrays;
    // Each function with its parameters as the table writes them.
    QList<QStringList> functions;
};
