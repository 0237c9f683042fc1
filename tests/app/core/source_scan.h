#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace orvek::test {

// The text with comments, character and string literals (raw ones too) blanked out,
// line breaks kept, so positions still give line numbers.
QString codeOnly(const QString &text);

// What a reader finds in the C++ sources under the folders of the repository ("src",
// "src/app"), as "file:line: ..." entries naming files from the repository root; the
// reader gets each file's code only. The number of sources read goes to `files`.
using SourceReader = QStringList (*)(const QString &file, const QString &code);
QStringList foundInSources(SourceReader reader, std::initializer_list<const char *> folders, int &files);

} // namespace orvek::test
