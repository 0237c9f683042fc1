#pragma once

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

// Lets the member choose one file of any type; its local path, or nothing when
// the choice was cancelled.
class FilePicker
{
public:
    virtual ~FilePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickOne() = 0;
};

// The one open-file dialog of the application, for pictures, CSV files and
// attachments alike. It opens in the member's folder for that kind of file, not
// in whatever folder the program was started from.
class DialogFilePicker : public FilePicker
{
public:
    enum class Kind { Document, Picture };

    // Limited to files of the given extensions ("csv") when some are given.
    explicit DialogFilePicker(QStringList extensions = {}, Kind kind = Kind::Document, QString title = {})
        : extensions_(std::move(extensions)), kind_(kind), title_(std::move(title))
    {
    }
    // The pictures the product, store and floor screens take.
    static DialogFilePicker pictures(QString title);

    QCoro::Task<std::optional<QString>> pickOne() override;

    // The folder the dialog opens in: the member's Pictures or Documents folder, else
    // their home folder.
    static QString startFolder(Kind kind);

private:
    QStringList extensions_;
    Kind kind_;
    QString title_;
};

// The picture dialog for views: choosePicture(title, url => ...) calls back with the
// chosen file's URL, and not at all when the member cancels.
class FileChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void choosePicture(const QString &title, const QJSValue &onChosen);
};

} // namespace orvek
