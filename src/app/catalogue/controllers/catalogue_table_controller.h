#pragma once

#include "core/loading_controller.h"
#include "catalogue/controllers/catalogue_row_list_model.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// What the list screens of price lists and portion types share: rows filtered
// at once by the search text (lower-cased, untrimmed), a backend query 500 ms
// after the last key, deletion without a reload, and the sales screen's reload
// of its own copy after a change. A subclass reads, deletes and names its table.
class CatalogueTableController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the catalogue list controllers")
    Q_PROPERTY(orvek::CatalogueRowListModel *rows READ shownRows CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    static constexpr int kSearchDebounceMs = 500;

    explicit CatalogueTableController(QObject *parent = nullptr);

    void onInit() override;
    void onReady() override;
    void onClose() override;

    CatalogueRowListModel *shownRows() { return &shown_; }
    const QList<CatalogueRow> &allRows() const { return all_; }
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    // Placeholders unless it is the search's own query; a failed read keeps the rows.
    QCoro::Task<> fetch(bool isSearch = false);
    QCoro::Task<> deleteRow(QString id);

    Q_INVOKABLE void refresh() { fetch(false); }
    // The editor for a new row (-1) or the shown row.
    Q_INVOKABLE void openEditor(int row = -1);
    Q_INVOKABLE void confirmDelete(int row);

signals:
    void searchTextChanged();

protected:
    // The table's rows narrowed to the filter (none: all), or none on failure.
    virtual QCoro::Task<std::optional<QList<CatalogueRow>>> readRows(std::optional<QString> filter) = 0;
    virtual QCoro::Task<bool> deleteRemote(QString id) = 0;
    // The sales screen's reload of its copy of the table, when it is open.
    virtual void reloadSalesScreen() = 0;
    virtual QString editorRoute() const = 0;
    virtual QString deleteTitle() const = 0;
    virtual QString missingTitle() const = 0; // "this price list"

private:
    QCoro::Task<> askAndDelete(CatalogueRow row);
    void applyFilter();

    QList<CatalogueRow> all_;
    CatalogueRowListModel shown_;
    QString searchText_;
    QTimer debounce_;
    bool debouncing_ = false;
};

} // namespace orvek
