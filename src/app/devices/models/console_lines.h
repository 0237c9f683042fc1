/*
 * Offers stored console text to QML as a list model with one custom role; C++ code feeds it
 * through add and can read the whole list through lines.
 */
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The terminal's console, newest line first.
class ConsoleLines : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TerminalController")
public:
    enum Role { LineRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void add(const QString &line);
    // The reference follows later additions; copy it to keep a snapshot.
    const QStringList &lines() const { return lines_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList lines_;
};

} // namespace orvek
