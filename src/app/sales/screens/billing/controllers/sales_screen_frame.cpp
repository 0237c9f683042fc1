/*
 * Keeps the view state of the sales screen: the panel in front, the numeric, grid and actions
 * switches, and the suggested texts for an order note. The next view and its icon are derived from
 * the current view on each read, so one step changes all of them together. Stepping back to the
 * catalogue also resets its filter through the catalogue browser.
 */
#include "sales/screens/billing/controllers/sales_screen_frame.h"

#include "core/assign_property.h"
#include "core/translations/app_translations.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"

namespace orvek {

namespace {

// Runs while the constructor initialises its members, so each key goes through trKey when the
// frame is built, not when the list is read.
QStringList makeOrderNoteSuggestions()
{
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

} // namespace

SalesScreenFrame::SalesScreenFrame(CatalogueBrowser *catalogue, QObject *parent)
    : QObject(parent), catalogue_(catalogue), orderNoteSuggestions_(makeOrderNoteSuggestions())
{
}

SalesScreenFrame::ViewType SalesScreenFrame::nextView() const
{
    return currentView_ == ViewType::catalogue ? ViewType::numeric : ViewType::catalogue;
}

// Names the view a step leads to, not the one in front: with the catalogue showing, it is
// "dialpad".
QString SalesScreenFrame::nextViewIcon() const
{
    return nextView() == ViewType::catalogue ? QStringLiteral("catalogue") : QStringLiteral("dialpad");
}

void SalesScreenFrame::cycleView()
{
    // Set before the signals, so a handler reading nextView() already gets the step after this
    // one.
    currentView_ = nextView();
    if (currentView_ == ViewType::catalogue) {
        // The catalogue opens unfiltered.
        catalogue_->setSearchText({});
        catalogue_->showAll();
    }
    // With two panels each step moves all three.
    emit currentViewChanged();
    emit nextViewChanged();
    emit nextViewIconChanged();
}

void SalesScreenFrame::toggleNumericView()
{
    isNumericViewVisible_ = !isNumericViewVisible_;
    emit isNumericViewVisibleChanged();
}

void SalesScreenFrame::setGridView(bool grid)
{
    assignProperty(this, isGridView_, grid, &SalesScreenFrame::isGridViewChanged);
}

void SalesScreenFrame::setActionsExpanded(bool expanded)
{
    assignProperty(this, isActionsExpanded_, expanded, &SalesScreenFrame::isActionsExpandedChanged);
}

QString SalesScreenFrame::withNotePreset(const QString &text, const QString &preset)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return preset;
    // A case-sensitive substring match; the text comes back untrimmed here, while "No salt " plus
    // "Rush" gives "No salt, Rush".
    if (trimmed.contains(preset))
        return text; // a preset already there is not added twice
    return trimmed + QStringLiteral(", ") + preset;
}

} // namespace orvek
