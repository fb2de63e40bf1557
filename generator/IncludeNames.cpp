// SPDX-License-Identifier: GPL-3.0-or-later
#include "IncludeNames.h"

#include <QHash>
#include <QSet>

namespace
{

struct DeclaredFunction {
    const char16_t *name;
    IncludeFunction::Kind kind;
    const char16_t *resultTag;
    // As include-names.txt writes them: `name`, `&name`, `name[]`, `*name[N]`, `...`, each with a
    // trailing
    // `=` when it has a default.
    const char16_t *parameters;
};

constexpr DeclaredFunction declaredFunctions[] = {
#include "IncludeFunctions.inc"
};

constexpr IncludeMacro declaredMacros[] = {
#include "IncludeMacros.inc"
};

struct DeclaredArray {
    const char16_t *name;
    const char16_t *tag;
    qint32 cells; // -1: not worked out
};

constexpr DeclaredArray declaredArrays[] = {
#include "IncludeArrays.inc"
};

constexpr const char16_t *enumFields[] = {
#include "IncludeFields.inc"
};

IncludeFunction function(const DeclaredFunction &declared)
{
    IncludeFunction f{
        QStringView(declared.name), declared.kind, QStringView(declared.resultTag), {}};
    const QStringView list(declared.parameters);
    for (QStringView word : list.tokenize(u' ', Qt::SkipEmptyParts)) {
        IncludeParameter parameter;
        if (word.endsWith(u'=')) {
            parameter.hasDefault = true;
            word.chop(1);
        }
        if (word == u"...") {
            parameter.kind = IncludeParameter::Rest;
        } else if (word.startsWith(u'&')) {
            parameter.kind = IncludeParameter::Reference;
            word = word.sliced(1);
        } else if (word.endsWith(u']')) {
            parameter.kind = IncludeParameter::Array;
            const qsizetype open = word.indexOf(u'[');
            const qsizetype close = word.indexOf(u']', open);
            const QStringView size = word.sliced(open + 1, close - open - 1);
            parameter.dimensions = int(word.count(u'['));
            parameter.size = size.isEmpty() ? 0 : size == u"?" ? -1 : size.toInt();
            word.truncate(open);
            if (word.startsWith(u'*')) {
                parameter.writable = true;
                word = word.sliced(1);
            }
        }
        parameter.name = word;
        f.parameters.append(parameter);
    }
    return f;
}

} // namespace

const IncludeFunction *FindIncludeFunction(QStringView name)
{
    // Read once, on the first access text that calls a function.
    static const QHash<QStringView, IncludeFunction> functions = [] {
        QHash<QStringView, IncludeFunction> table;
        for (const DeclaredFunction &declared : declaredFunctions)
            table.insert(QStringView(declared.name), function(declared));
        return table;
    }();
    const auto found = functions.constFind(name);
    return found == functions.cend() ? nullptr : &*found;
}

const IncludeMacro *FindIncludeMacro(QStringView name)
{
    static const QHash<QStringView, const IncludeMacro *> macros = [] {
        QHash<QStringView, const IncludeMacro *> table;
        for (const IncludeMacro &macro : declaredMacros)
            table.insert(QStringView(macro.name), &macro);
        return table;
    }();
    return macros.value(name);
}

bool IsEnumField(QStringView name)
{
    static const QSet<QStringView> fields = [] {
        QSet<QStringView> set;
        for (const char16_t *field : enumFields)
            set.insert(QStringView(field));
        return set;
    }();
    return fields.contains(name);
}

static const DeclaredArray *findArray(QStringView name)
{
    for (const DeclaredArray &array : declaredArrays) // a handful
        if (name == array.name)
            return &array;
    return nullptr;
}

// The array's tag, or a null view for a name that is no global array.
QStringView arrayTag(QStringView name)
{
    const DeclaredArray *array = findArray(name);
    return array ? QStringView(array->tag) : QStringView();
}

bool IsIncludeArray(QStringView name)
{
    return !arrayTag(name).isNull();
}

bool IsIncludeFloatArray(QStringView name)
{
    return arrayTag(name) == u"Float";
}

qint32 IncludeArrayCells(QStringView name)
{
    const DeclaredArray *array = findArray(name);
    return array ? array->cells : -1;
}
