#include "core/files/file_picker.h"

#include "core/translations/app_translations.h"
#include "platform/async/next_emission.h"

#include <QDir>
#include <QFileDialog>
#include <QJSValue>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace orvek {

DialogFilePicker DialogFilePicker::pictures(QString title)
{
    return DialogFilePicker({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                             QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp")},
                            Kind::Picture, std::move(title));
}

QString DialogFilePicker::startFolder(Kind kind)
{
    const auto location = kind == Kind::Picture ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation;
    const QString folder = QStandardPaths::writableLocation(location);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

QCoro::Task<std::optional<QString>> DialogFilePicker::pickOne()
{
    // Opened without blocking: the event loop (and every call in flight) goes on
    // while the member chooses.
    const QString title = title_.isEmpty() ? trKey("choose_a_file") : title_;
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title, startFolder(kind_));
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!extensions_.isEmpty()) {
        QStringList patterns;
        for (const QString &extension : extensions_)
            patterns.append(QStringLiteral("*.") + extension);
        dialog->setNameFilter(extensions_.join(QStringLiteral(", ")).toUpper() + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    auto finished = nextEmission(dialog.data(), &QDialog::finished);
    dialog->open();
    const int result = co_await finished;
    // The dialog lives until its choice is read: deleted on close, it could be gone by
    // the time this resumes, and a chosen file then counted as a cancel.
    std::optional<QString> chosen;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    if (dialog)
        dialog->deleteLater();
    co_return chosen;
}

namespace {

QCoro::Task<> fileChooserPicture(QString title, QJSValue onChosen)
{
    DialogFilePicker picker = DialogFilePicker::pictures(std::move(title));
    auto picking = picker.pickOne();
    const std::optional<QString> path = co_await picking;
    if (path && onChosen.isCallable())
        onChosen.call({QJSValue(QUrl::fromLocalFile(*path).toString())});
}

} // namespace

void FileChooser::choosePicture(const QString &title, const QJSValue &onChosen)
{
    fileChooserPicture(title, onChosen);
}

} // namespace orvek

// Its signals and slots take a QJSValue, which the header only declares: compiled here, where it is complete.
#include "moc_file_picker.cpp"
