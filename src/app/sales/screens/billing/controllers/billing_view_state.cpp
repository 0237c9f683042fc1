// What the sales screen shows besides the order itself: the panel of a narrow
// bottom area, the keypad beside the catalogue, the catalogue's grid or list, the
// header's extra actions and the order-note presets.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/translations/app_translations.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

QStringList BillingController::makeOrderNoteSuggestions()
{
    // Translated once, in the language of the moment the controller is made.
    static const char *const presets[] = {
        "rush_order", "take_your_time",  "serve_starters_first", "serve_all_together",
        "jain_no_onion_garlic", "less_oil", "less_salt", "non_spicy_kids",
        "no_msg", "parcel_all", "separate_packing", "birthday_special",
    };
    QStringList texts;
    for (const char *key : presets)
        texts.append(trKey(QString::fromLatin1(key)));
    return texts;
}

// --- panels ---

BillingController::ViewType BillingController::nextView() const
{
    return currentView_ == ViewType::catalogue ? ViewType::numeric : ViewType::catalogue;
}

QString BillingController::nextViewIcon() const
{
    return nextView() == ViewType::catalogue ? QStringLiteral("catalogue") : QStringLiteral("dialpad");
}

void BillingController::cycleView()
{
    currentView_ = nextView();
    if (currentView_ == ViewType::catalogue) {
        // The catalogue opens unfiltered.
        catalogue_->setSearchText({});
        catalogue_->showAll();
    }
    emit viewChanged();
}

void BillingController::toggleNumericView()
{
    isNumericViewVisible_ = !isNumericViewVisible_;
    emit viewChanged();
}

void BillingController::setGridView(bool grid)
{
    if (grid == isGridView_)
        return;
    isGridView_ = grid;
    emit viewChanged();
}

void BillingController::toggleActionsExpanded()
{
    isActionsExpanded_ = !isActionsExpanded_;
    emit actionsExpandedChanged();
}

QString BillingController::withNotePreset(const QString &text, const QString &preset)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return preset;
    if (trimmed.contains(preset))
        return text; // a preset already there is not added twice
    return trimmed + QStringLiteral(", ") + preset;
}

} // namespace orvek
