/*
 * Loads a store's details, its ZATCA configuration and the fields of a CSR form, then checks the
 * form and submits it to onboard the store. The nested fields are flattened into flatItems_; a
 * position in that list is the index that formRows, input and checkInput share, while typed text
 * sits in values_ under an item id or box key. checkAll fills messages_, from which the failing
 * labels and the first failing row are worked out. The three reads begun in onInit do not wait for
 * one another, so no order of arrival may be assumed.
 */
#include "einvoicing/screens/zatca_integration/controllers/zatca_integration_controller.h"

#include "core/image/picture_address.h"
#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/router.h"
#include "core/exceptions/exception_reporter.h"
#include "core/utils/date_time_utils.h"
#include "einvoicing/screens/zatca_integration/models/csr_shown_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace orvek {

namespace {

QString zatcaEmailText(const Json &email)
{
    if (email.is_null())
        return {};
    // Asking a JSON value of another type for a string would throw, so anything else is shown as
    // its JSON text.
    return email.is_string() ? QString::fromStdString(email.get<std::string>()) : QString::fromStdString(email.dump());
}

QString zatcaShown(const std::optional<QString> &text)
{
    // A missing text and an empty one both show as "-".
    return text && !text->isEmpty() ? *text : QStringLiteral("-");
}

QString zatcaShownDate(const std::optional<QDateTime> &when)
{
    return when ? formatStoreDateTime(*when) : QStringLiteral("-");
}

} // namespace

ZatcaIntegrationController::ZatcaIntegrationController(StoresettingsService stores, ZatcaIntegrationService service,
                                                       QObject *parent)
    : Controller(parent), stores_(std::move(stores)), service_(std::move(service))
{
    // The inputs' words are taken from the tables when the form is read: a change of
    // language while the screen lives names them again, keeping what was typed.
    connect(&AppTranslations::instance(), &AppTranslations::languageChanged, this, [this] {
        // Before the form is read there is nothing to name. Typed text survives the rebuild
        // because values_ is keyed by item id, not by label, and is not seeded again.
        if (!csrSchema_)
            return;
        flatItems_ = zatca::flattenCsrFields(csrFields_);
        emit csrSchemaChanged();
    });
}

void ZatcaIntegrationController::onInit()
{
    getZatcaCsrFields();
    fetchStore();
    fetchStoreConfig();
}

void ZatcaIntegrationController::onClose()
{
    storeName_.clear();
    storePhone_.clear();
    storeAddress_.clear();
    storeTaxNumber_.clear();
    storeEmail_.clear();
    values_.clear();
    Controller::onClose();
}

void ZatcaIntegrationController::setStoreLoading(bool on)
{
    // Like the three setters below, this signals only a real change, so calling it with the
    // current value is harmless.
    if (isStoreLoading_ != on) {
        isStoreLoading_ = on;
        emit isStoreLoadingChanged();
    }
}

void ZatcaIntegrationController::setCsrFieldsLoading(bool on)
{
    if (isCsrFieldsLoading_ != on) {
        isCsrFieldsLoading_ = on;
        emit isCsrFieldsLoadingChanged();
    }
}

void ZatcaIntegrationController::setSubmitting(bool on)
{
    if (isSubmitting_ != on) {
        isSubmitting_ = on;
        emit isSubmittingChanged();
    }
}

void ZatcaIntegrationController::setOnboarded(bool on)
{
    if (isOnboarded_ != on) {
        isOnboarded_ = on;
        emit isOnboardedChanged();
    }
}

QCoro::Task<> ZatcaIntegrationController::fetchStore()
{
    QPointer<ZatcaIntegrationController> self(this);
    setStoreLoading(true);
    std::optional<StoreModel> answer;
    try {
        auto read = stores_.fetchStoreDetails();
        answer = co_await read;
    } catch (const std::exception &) {
        // The details stay as they were; the screen shows what it has.
    }
    if (!self)
        co_return;
    // A failed read leaves answer empty and skips this block, so the old details stay and the
    // store is not marked as loaded.
    if (answer) {
        // An answer without a store counts as an empty store and blanks the details, unlike a
        // failed read.
        const storeprofile::Store store = answer->store.value_or(storeprofile::Store{});
        storeName_ = store.name.value_or(QString());
        storePhone_ = store.phone.value_or(QString());
        storeAddress_ = store.address.value_or(QString());
        storeTaxNumber_ = store.taxId.value_or(QString());
        storeEmail_ = zatcaEmailText(store.email);
        storeLogoUrl_ = pictureAddress(store.metadata ? store.metadata->logo.value_or(QString()) : QString());
        emit storeDetailsChanged();
        // The flag goes up once and stays up, even if a later read fails.
        if (!isStoreLoaded_) {
            isStoreLoaded_ = true;
            emit isStoreLoadedChanged();
        }
    }
    setStoreLoading(false);
}

QCoro::Task<> ZatcaIntegrationController::getZatcaCsrFields()
{
    QPointer<ZatcaIntegrationController> self(this);
    setCsrFieldsLoading(true);
    std::optional<zatca::ZatcaCsrFieldsModel> schema;
    try {
        auto read = service_.getZatcaCsrFields();
        schema = co_await read;
    } catch (const std::exception &error) {
        qWarning("ZATCA: the CSR fields could not be read: %s", error.what());
    }
    if (!self)
        co_return;
    if (schema) {
        csrSchema_ = std::move(schema);
        csrFields_ = csrSchema_->fields;
        // The flat list has to exist before it can seed the values, and the signal comes last so
        // that its listeners find the fields, items and values in step.
        flatItems_ = zatca::flattenCsrFields(csrFields_);
        values_.seed(flatItems_);
        emit csrSchemaChanged();
    }
    setCsrFieldsLoading(false);
}

QCoro::Task<> ZatcaIntegrationController::fetchStoreConfig()
{
    QPointer<ZatcaIntegrationController> self(this);
    std::optional<zatca::ZatcaStoreConfigModel> config;
    try {
        auto read = service_.fetchZatcaStoreConfig();
        config = co_await read;
    } catch (const std::exception &) {
        // Reported by the service; nothing changes here.
    }
    // No configuration leaves the onboarded flag as it was; receiving one is taken as proof of
    // onboarding.
    if (!self || !config)
        co_return;
    storeConfig_ = std::move(*config);
    emit storeConfigChanged();
    // Emitted here as well as in toggleShowPrivateKey, because the key shown can change with the
    // configuration and with the toggle.
    emit shownPrivateKeyChanged();
    setOnboarded(true);
}

QList<zatca::FormFieldItem> ZatcaIntegrationController::flatCsrFields() const
{
    return flatItems_;
}

Json ZatcaIntegrationController::collectCsrValues() const
{
    return values_.collect(flatItems_);
}

void ZatcaIntegrationController::submit()
{
    if (isSubmitting_)
        return;
    zatcaOnboard();
}

QCoro::Task<> ZatcaIntegrationController::zatcaOnboard()
{
    // There is no wait between this check and setSubmitting(true), so a second call made while the
    // flag is up sends nothing.
    if (isSubmitting_)
        co_return;
    QPointer<ZatcaIntegrationController> self(this);
    setSubmitting(true);
    // Lets the end of this method see whether a message was told meanwhile: with 3 before and 4
    // after, the general failure toast is left out; with 3 and 3 it is shown.
    const qsizetype toldBefore = Messenger::instance().history().size();
    std::optional<bool> result;
    try {
        const Json values = collectCsrValues();
        auto sent = service_.zatcaOnboard(csrSchema_.value_or(zatca::ZatcaCsrFieldsModel{}), values);
        result = co_await sent;
    } catch (const std::exception &error) {
        // For example a collection meeting a text where it must step into an object ("a", then "a.b").
        qWarning().noquote() << "Error during ZATCA onboarding: " + errorText(error);
    }
    if (!self)
        co_return;
    // An empty result, left by an exception, is not equal to true and so takes the failure path
    // together with false.
    if (result == true) {
        Messenger::instance().toast(trKey("zatca_onboard_successful"), Messenger::Success);
        auto read = fetchStoreConfig();
        co_await read;
        if (!self)
            co_return;
        // fetchStoreConfig leaves the flag alone when its read fails, but the onboarding itself
        // has succeeded by now.
        setOnboarded(true);
        closeOnboardingPage();
    } else if (Messenger::instance().history().size() == toldBefore) {
        // Also after a failed collection, which would otherwise leave "Confirm" looking dead;
        // when the service has already said why, its message stands alone.
        Messenger::instance().toast(trKey("zatca_onboard_failed"), Messenger::Error);
    }
    setSubmitting(false);
}

// Lays out the form as rows that refer to inputs by index. A plain field followed by a labelled
// group of two gives input 0, heading, input 1, input 2, gap. The running index must count in the
// same order as flattenCsrFields, or a row would show another field's input; only one level of
// groups is walked.
QVariantList ZatcaIntegrationController::formRows() const
{
    QVariantList rows;
    int index = 0;
    for (const zatca::ZatcaCsrFieldsModelField &field : csrFields_) {
        if (field.fields.isEmpty()) {
            rows.append(QVariantMap{{"input", index++}});
            continue;
        }
        const QString heading = zatca::csrShownLabel(field.id.value_or(QString()), field.label.value_or(QString()));
        // A group without a shown label gets no heading row, but still ends with a gap.
        if (!heading.isEmpty())
            rows.append(QVariantMap{{"heading", heading}});
        for (qsizetype i = 0; i < field.fields.size(); ++i)
            rows.append(QVariantMap{{"input", index++}});
        rows.append(QVariantMap{{"gap", true}});
    }
    return rows;
}

// Checks the whole form without stopping at the first failure, so that every failing input gets
// its message. The new map replaces the old one, which drops messages of inputs that now pass.
bool ZatcaIntegrationController::checkAll()
{
    QVariantMap messages;
    for (const zatca::FormFieldItem &item : flatItems_) {
        if (item.isOtpList()) {
            // A code list stores each box under its own key, so its messages are kept per box and
            // not under the item id.
            for (int box = 0; box < item.boxCount; ++box) {
                const QString key = zatca::otpBoxKey(item.id, box);
                if (const auto message = zatca::checkCsrBox(item, box, values_.text(key).value_or(QString())))
                    messages.insert(key, *message);
            }
        } else if (const auto message = zatca::checkCsrInput(item, values_.text(item.id).value_or(QString()))) {
            messages.insert(item.id, *message);
        }
    }
    messages_ = messages;
    emit messagesChanged();
    return messages_.isEmpty();
}

QVariantMap ZatcaIntegrationController::input(int index) const
{
    if (index < 0 || index >= flatItems_.size())
        return {};
    return flatItems_[index].toVariant();
}

void ZatcaIntegrationController::setValueText(const QString &key, const QString &text)
{
    // Text for a key that values_ does not hold is dropped, which is why the values are seeded as
    // soon as the fields arrive.
    if (!values_.has(key))
        return;
    values_.setText(key, text);
    // The message was about the old text; Submit checks the new one.
    if (messages_.remove(key) > 0)
        emit messagesChanged();
}

namespace {

bool zatcaItemFailed(const zatca::FormFieldItem &item, const QVariantMap &messages)
{
    // An item with boxes has no message under its own id, so it counts as failed as soon as one of
    // its boxes has one.
    if (!item.isOtpList())
        return messages.contains(item.id);
    for (int box = 0; box < item.boxCount; ++box)
        if (messages.contains(zatca::otpBoxKey(item.id, box)))
            return true;
    return false;
}

} // namespace

QStringList ZatcaIntegrationController::failingLabels() const
{
    QStringList labels;
    for (const zatca::FormFieldItem &item : flatItems_)
        if (zatcaItemFailed(item, messages_))
            labels.append(item.label.isEmpty() ? item.id : item.label);
    return labels;
}

// Returns a position among the rows of formRows, not an input index: with a heading in row 0 and
// input 0 failing in row 1, the result is 1. It gives -1 when no input has a message.
int ZatcaIntegrationController::firstFailingRow() const
{
    const QVariantList rows = formRows();
    for (int row = 0; row < rows.size(); ++row) {
        const QVariant input = rows[row].toMap().value(QStringLiteral("input"));
        // Heading and gap rows have no "input" entry. The validity test is needed because toInt on
        // an invalid QVariant gives 0, which would pass for the first input.
        if (input.isValid() && input.toInt() >= 0 && input.toInt() < flatItems_.size()
            && zatcaItemFailed(flatItems_[input.toInt()], messages_))
            return row;
    }
    return -1;
}

void ZatcaIntegrationController::selectOption(const QString &id, const QVariant &value, const QVariant &label)
{
    // Keeps a null value apart from an empty text, which toString alone would merge.
    const auto textOf = [](const QVariant &v) { return v.isNull() ? std::nullopt : std::optional<QString>(v.toString()); };
    values_.selectOption(id, textOf(value), textOf(label));
}

QString ZatcaIntegrationController::checkInput(int index, int box, const QString &text) const
{
    if (index < 0 || index >= flatItems_.size())
        return {};
    const zatca::FormFieldItem &item = flatItems_[index];
    // A box of 0 or more picks one box of a code list; a negative one checks the input as a whole.
    // The message is only returned, and messages_ stays untouched.
    const std::optional<QString> message = box >= 0 ? zatca::checkCsrBox(item, box, text) : zatca::checkCsrInput(item, text);
    return message.value_or(QString());
}

QVariantList ZatcaIntegrationController::confirmationEntries() const
{
    QVariantList entries;
    for (const zatca::FormFieldItem &item : flatItems_)
        entries.append(QVariantMap{{"label", item.label}, {"value", values_.confirmationText(item)}});
    return entries;
}

QVariantMap ZatcaIntegrationController::profile() const
{
    const std::optional<QString> organization =
        storeConfig_.organizationName().isEmpty() ? std::nullopt : std::optional<QString>(storeConfig_.organizationName());
    return {{"organizationName", zatcaShown(organization)},
            {"onboardingStatus", zatcaShown(storeConfig_.onboardingStatus)},
            {"vatNumber", zatcaShown(storeConfig_.vatNumber)},
            {"certificateValidFrom", zatcaShownDate(storeConfig_.certificateValidFrom)},
            {"certificateValidTo", zatcaShownDate(storeConfig_.certificateValidTo)}};
}

void ZatcaIntegrationController::openOnboarding()
{
    // The page gets this same controller, so it works on the values and messages held here.
    Router::instance().pushPage(QString::fromLatin1(onboardingView),
                                {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void ZatcaIntegrationController::cancelOnboarding()
{
    setSubmitting(false);
    closeOnboardingPage();
}

void ZatcaIntegrationController::closeOnboardingPage()
{
    Router &router = Router::instance();
    // After a wait the user may already be on another page, and going back without this test would
    // close that one.
    if (router.currentPath() == QLatin1String(onboardingView))
        router.back();
}

void ZatcaIntegrationController::toggleShowPrivateKey()
{
    showPrivateKey_ = !showPrivateKey_;
    emit showPrivateKeyChanged();
    emit shownPrivateKeyChanged();
}

void ZatcaIntegrationController::copyPrivateKeyToClipboard() const
{
    const QString key = storeConfig_.privateKey();
    // An empty key leaves the clipboard's content alone. The copy is taken from the configuration,
    // whether or not the key is currently shown.
    if (key.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(key);
}

} // namespace orvek
