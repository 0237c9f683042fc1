#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace orvek::test::domainrule {

// src/app/domains.txt: the client's domains lowest first, the entries of src/app each holds,
// and the wrong-way references not undone yet ("allow: file reference  # reason").
struct DomainOrder
{
    QStringList names;               // lowest first
    QHash<QString, int> rankOfEntry; // an entry of src/app (folder or file) -> its domain's rank
    QStringList allowed;             // "file reference"
    QStringList problems;

    // The rank of the domain a path relative to src/app lies in, or -1 outside every domain.
    int rankOf(const QString &appRelativePath) const
    {
        return rankOfEntry.value(appRelativePath.section(u'/', 0, 0), -1);
    }
};

DomainOrder readDomainOrder(const QString &path);

} // namespace orvek::test::domainrule
