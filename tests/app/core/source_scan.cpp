/*
 * Supports tests that check the repository's own sources: it walks folders for .cpp and .h files,
 * blanks out whatever is not code, and hands the rest to a reader that returns its findings.
 * Blanking replaces characters one for one and keeps line breaks, so an offset in the blanked text
 * is the same offset in the file.
 */
#include "source_scan.h"

#include "source_root.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace orvek::test {

QString codeOnly(const QString &text)
{
    // The scan reads the untouched text and writes to this copy, so blanks already made cannot
    // affect how later characters are recognised.
    QString out = text;
    const auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < out.size(); ++k) {
            if (out[k] != u'\n')
                out[k] = u' ';
        }
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            // Stops before the line break; a comment with no line break after it runs to the end
            // of the text.
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? text.size() : end;
            blank(i, stop);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? text.size() : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == u'R' && next == u'"' && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'_'))) {
            // A raw string ends at its own delimiter, not at the next quote. For R"x(a"b)x" the
            // delimiter is x, so the search is for )x" and the inner quote is passed over. An R
            // that ends a longer identifier does not start one.
            const qsizetype open = text.indexOf(u'(', i + 2);
            const QString closing = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = text.indexOf(closing, open);
            const qsizetype stop = end < 0 ? text.size() : end + closing.size();
            blank(i, stop);
            // A single quote after a digit is a digit separator, as in 1'000, and must not open a
            // character literal.
            i = stop;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text[i - 1].isDigit()))) {
            qsizetype k = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. An unclosed literal ends at the line break, which limits the blanking to
            // that line.
            while (k < text.size() && text[k] != c && text[k] != u'\n')
                k += text[k] == u'\\' ? 2 : 1;
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

QStringList foundInSources(SourceReader reader, std::initializer_list<const char *> folders, int &files)
{
    QStringList found;
    for (const char *folder : folders) {
        const QString root = QString::fromUtf8(kSourceRoot) + u'/' + QLatin1String(folder);
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile source(path);
            if (!source.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "cannot read " << path.toStdString();
                continue;
            }
            // Counts files that were opened, so a caller can tell a scan without findings from one
            // that found no sources.
            ++files;
            found << reader(path.mid(QString::fromUtf8(kSourceRoot).size() + 1),
                            codeOnly(QString::fromUtf8(source.readAll())));
        }
    }
    return found;
}

} // namespace orvek::test
