// SPDX-License-Identifier: GPL-3.0-or-later
#include "IncludeNames.h"

#include "TextPool.h"

#include <QHash>
#include <QSet>

namespace
{

// One row of the function table in its source form. These rows are read only while compiling: the
// constructor of Declared copies their texts into the pool, and lookups at run time go through the
// pooled copy.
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

struct DeclaredMacro {
    const char16_t *name;
    IncludeMacro::Body body;
    // Both this and digits may be null, and they go to PoolUnits and to the pool's add without a
    // check here.
    const char16_t *alias;
    const char16_t *digits;
};

constexpr DeclaredMacro declaredMacros[] = {
#include "IncludeMacros.inc"
};

struct DeclaredArray {
    const char16_t *name;
    const char16_t *tag;
    qint32 cells; // -1: not worked out
};

// Unlike the other tables, this one is not pooled: findArray reads its rows and their pointers
// directly at run time.
constexpr DeclaredArray declaredArrays[] = {
#include "IncludeArrays.inc"
};

constexpr const char16_t *enumFields[] = {
#include "IncludeFields.inc"
};

// The tables above as the program keeps them: their texts in one pool, named by place (their
// pointers would be relocated, and so written, in every process that loads the program).
struct PooledFunction {
    // A place in the pool means nothing by itself: it is turned back into text through
    // declared.texts.
    PooledText name;
    IncludeFunction::Kind kind;
    PooledText resultTag;
    PooledText parameters;
};
struct PooledMacro {
    PooledText name;
    IncludeMacro::Body body;
    PooledText alias;
    PooledText digits;
};

// Has to count exactly the texts that the constructor of Declared adds, three for a function,
// three for a macro and one for a field, because the sum sets the size of the pool. A new text
// column needs a term here as well as an add there.
consteval std::size_t declaredUnits()
{
    std::size_t units = 0;
    for (const DeclaredFunction &f : declaredFunctions)
        units += PoolUnits(f.name) + PoolUnits(f.resultTag) + PoolUnits(f.parameters);
    for (const DeclaredMacro &m : declaredMacros)
        units += PoolUnits(m.name) + PoolUnits(m.alias) + PoolUnits(m.digits);
    for (const char16_t *field : enumFields)
        units += PoolUnits(field);
    return units;
}

struct Declared {
    consteval Declared()
    {
        for (std::size_t k = 0; k < std::size(declaredFunctions); ++k) {
            const DeclaredFunction &f = declaredFunctions[k];
            functions[k] = {texts.add(f.name), f.kind, texts.add(f.resultTag),
                            texts.add(f.parameters)};
        }
        for (std::size_t k = 0; k < std::size(declaredMacros); ++k) {
            const DeclaredMacro &m = declaredMacros[k];
            macros[k] = {texts.add(m.name), m.body, texts.add(m.alias), texts.add(m.digits)};
        }
        for (std::size_t k = 0; k < std::size(enumFields); ++k)
            fields[k] = texts.add(enumFields[k]);
    }

    TextPool<declaredUnits()> texts;
    PooledFunction functions[std::size(declaredFunctions)] = {};
    PooledMacro macros[std::size(declaredMacros)] = {};
    PooledText fields[std::size(enumFields)] = {};
};

constexpr Declared declared;

// Turns a pooled row into the public form by splitting its parameter list at blanks and peeling
// the marks off each word. For example `*name[33]=` loses the `=` and gets hasDefault, becomes an
// Array of size 33 with one dimension, is cut to `*name`, then loses the star and gets writable,
// leaving `name`. The names remain views into the pool, which lasts as long as the program.
IncludeFunction function(const PooledFunction &pooled)
{
    IncludeFunction f{
        declared.texts.view(pooled.name), pooled.kind, declared.texts.view(pooled.resultTag), {}};
    const QStringView list = declared.texts.view(pooled.parameters);
    for (QStringView word : list.tokenize(u' ', Qt::SkipEmptyParts)) {
        IncludeParameter parameter;
        // The `=` has to come off first: the tests below look at the word's end, and `name[]=`
        // would not be seen as an array.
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
            // Counts every opening bracket, so `a[][]` gives 2, while the size below comes from
            // the first pair alone.
            parameter.dimensions = int(word.count(u'['));
            // `[]` gives 0, `[?]` gives -1 and `[33]` gives 33.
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

// The table is never changed once built, so a returned pointer stays good and callers may keep it.
// The parameter lists are parsed during that one build, which leaves a single hash lookup for each
// later call.
const IncludeFunction *FindIncludeFunction(QStringView name)
{
    // Read once, on the first access text that calls a function.
    static const QHash<QStringView, IncludeFunction> functions = [] {
        QHash<QStringView, IncludeFunction> table;
        for (const PooledFunction &pooled : declared.functions)
            table.insert(declared.texts.view(pooled.name), function(pooled));
        return table;
    }();
    const auto found = functions.constFind(name);
    return found == functions.cend() ? nullptr : &*found;
}

const IncludeMacro *FindIncludeMacro(QStringView name)
{
    static const QHash<QStringView, IncludeMacro> macros = [] {
        QHash<QStringView, IncludeMacro> table;
        for (const PooledMacro &macro : declared.macros)
            table.insert(declared.texts.view(macro.name),
                         {declared.texts.text(macro.name), macro.body,
                          declared.texts.text(macro.alias), declared.texts.text(macro.digits)});
        return table;
    }();
    const auto found = macros.constFind(name);
    return found == macros.cend() ? nullptr : &*found;
}

bool IsEnumField(QStringView name)
{
    static const QSet<QStringView> fields = [] {
        QSet<QStringView> set;
        for (const PooledText field : declared.fields)
            set.insert(declared.texts.view(field));
        return set;
    }();
    return fields.contains(name);
}

// Compares the characters, case included, not the pointers.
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
    // Rests on each row having a tag that is not a null pointer; an empty tag still counts, since
    // a view of an empty literal is not null.
    return !arrayTag(name).isNull();
}

bool IsIncludeFloatArray(QStringView name)
{
    return arrayTag(name) == u"Float";
}

qint32 IncludeArrayCells(QStringView name)
{
    const DeclaredArray *array = findArray(name);
    // The same -1 stands for an unknown name and for an array of unknown size; IsIncludeArray
    // tells them apart.
    return array ? array->cells : -1;
}
