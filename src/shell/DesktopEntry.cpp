/*
 * Reads one group of a desktop entry file, splits an Exec value into arguments, and writes an
 * argument back in the same form. Two layers of escaping are involved: readGroup removes the
 * string escape, then execArguments removes the quoting. quotedExecArgument adds them in the
 * reverse order, so a value must pass through both readers, in that order, to come back unchanged.
 */
#include "shell/DesktopEntry.h"

#include <QFile>

namespace DesktopEntry {

namespace {

QString unescapeString(QStringView value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's': result += u' '; break;
        case u'n': result += u'\n'; break;
        case u't': result += u'\t'; break;
        case u'r': result += u'\r'; break;
        case u'\\': result += u'\\'; break;
        default: result += u'\\'; result += next; break; // not an escape: kept as written
        }
    }
    return result;
}

} // namespace

QHash<QString, QString> readGroup(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return values;
    }
    bool inGroup = false;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            // Another group's header ends ours, so its keys are not mixed in.
            inGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed().toString();
        if (!values.contains(key)) { // the first of a repeated key counts
            // Trimming comes before unescaping, so a space written as \s at either end survives.
            values.insert(key, unescapeString(line.mid(equals + 1).trimmed()));
        }
    }
    return values;
}

QStringList execArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tracked apart from `current`, so that "" still yields an empty argument.
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            // A quote does not start a new argument: a"b c" gives the single argument ab c.
            quoted = true;
            inArgument = true;
        } else if (c == u' ' || c == u'\t') {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no space after it to end it.
    if (inArgument) {
        arguments << current;
    }
    return arguments;
}

// For example a$b becomes "a\$b" by quoting and then "a\\$b" in the file; a single backslash ends
// up as four.
QString quotedExecArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // The string escape applies to the whole value after quoting.
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

} // namespace DesktopEntry
