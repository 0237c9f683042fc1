#include "core/files/file_picker.h"

#include "platform/async/next_emission.h"

#include <QFileDialog>
#include <QPointer>

namespace orvek {

QCoro::Task<std::optional<QString>> DialogFilePicker::pickOne()
{
    // Opened without blocking: the event loop (and every call in flight) goes on
    // while the member chooses.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QStringLiteral("Choose a file"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!extensions_.isEmpty()) {
        QStringList patterns;
        for (const QString &extension : extensions_)
            patterns.append(QStringLiteral("*.") + extension);
        dialog->setNameFilter(extensions_.join(QStringLiteral(", ")).toUpper() + QStringLiteral(" files (") + patterns.join(u' ') + u')');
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

} // namespace orvek
