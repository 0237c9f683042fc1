#pragma once

#include "catalogue/models/price_list_model.h"
#include "catalogue/models/product_model.h"
#include "core/utils/sound_queue.h"
#include "sales/screens/billing/controllers/live_weight_source.h"
#include "sales/screens/billing/controllers/portion_choice.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace orvek {

class CatalogueBrowser;
class OrderContext;
class OrderKeypad;
class OrderLines;
class TillDetails;

// How items come onto the order of the sales screen: a code typed or scanned, a
// catalogue tile, a portion picked, the scale's weight, a price list chosen for the
// lines; and the order's sounds, which play one after another.
class ItemEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")

public:
    // What the sales screen's controller does around an added or re-priced line.
    struct Order
    {
        std::function<void(const QString &text)> toast;
        // A line within the order's bounds; else the refusal is shown and the line left out.
        std::function<bool(const ProductModel &line)> acceptsLine;
        // The lines changed: the order is totalled again.
        std::function<void()> linesChanged;
        // The lines were re-priced: the held order is saved again.
        std::function<void()> autoSave;
        // The line editor of a product priced at the till.
        LineEditor editLine;
    };

    // The parts an added line reads and writes.
    struct Parts
    {
        CatalogueBrowser *catalogue = nullptr;
        OrderLines *lines = nullptr;
        OrderKeypad *keypad = nullptr;
        OrderContext *context = nullptr;
        TillDetails *till = nullptr;
    };

    ItemEntry(Order order, Parts parts, std::unique_ptr<SoundPlayer> player, LiveWeightSource *weight,
              QObject *parent = nullptr);

    // --- adding items ---
    QCoro::Task<> addProductByCodeDirect(QString code);
    // A catalogue tile or row: adds that very product, with or without a code.
    QCoro::Task<> addCatalogueProduct(ProductModel product);
    Q_INVOKABLE void tapProduct(const QString &productId);
    void addProduct(const QString &code, std::optional<Money> price = std::nullopt,
                    std::optional<QString> portionId = std::nullopt,
                    std::optional<QString> portionName = std::nullopt);
    // A new last line: the add sound, a scroll down to it, and the totals.
    void finishAdding();

    // Kilograms of a stable, positive reading of the scale; 0 otherwise.
    double getLiveWeightFromScale() const;
    // The translation key of why the scale gave no weight: none is connected (the
    // weight is typed instead), the pan is still settling, or it reads nothing.
    const char *scaleRefusalKey() const;

    // --- sounds ---
    void playAddSound();
    void playNotFoundSound();
    void playRemoveSound();
    void playClickSound();
    void playSound(const QString &assetPath);
    SoundQueue &soundQueue() { return *sounds_; }

    // --- portions and price lists (item_portions.cpp) ---
    QCoro::Task<> handlePortionSelection(ProductModel product);
    QCoro::Task<> selectPriceList(PriceListModel priceList);
    Q_INVOKABLE void selectPriceListById(const QString &id);
    bool isPortionPickerOpen() const { return isPortionPickerOpen_; }

    // The dialogs a test or another screen answers instead (portion_choice.h).
    void setLineEditor(LineEditor editor) { lineEditor_ = std::move(editor); }
    void setPortionChooser(PortionChooser chooser) { portionChooser_ = std::move(chooser); }

signals:
    void scrollToBottomRequested();

private:
    // An accepted line, taxed and due to the kitchen, as a new line or over the line at `match`.
    void placeLine(ProductModel line, int match);
    // Coroutines take their arguments by value: a reference into a list could dangle
    // across a wait.
    QCoro::Task<> addItemByCode(QString code);
    QCoro::Task<> addResolvedProduct(std::optional<ProductModel> product);
    void addProductAt(const ProductModel &product, std::optional<Money> price, std::optional<QString> portionId,
                      std::optional<QString> portionName);
    QCoro::Task<std::optional<ProductModel>> openLineEditor(const ProductModel &product);
    QCoro::Task<std::optional<int>> choosePortion(const ProductModel &product, const QList<PortionDisplay> &choices);

    Order order_;
    CatalogueBrowser *catalogue_;
    OrderLines *lines_;
    OrderKeypad *keypad_;
    OrderContext *context_;
    TillDetails *till_;
    std::unique_ptr<SoundQueue> sounds_;
    QPointer<LiveWeightSource> weight_;
    LineEditor lineEditor_;
    PortionChooser portionChooser_;
    bool isPortionPickerOpen_ = false;
};

} // namespace orvek
