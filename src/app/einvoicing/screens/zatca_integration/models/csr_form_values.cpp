/*
 * Keeps what was entered in the registration form in two maps keyed by input id: the texts, and
 * the choices of select inputs. Seeding creates the entries, later edits overwrite them, and
 * collecting turns them into one nested JSON object for the given inputs. The confirmation reads
 * only the texts, while collecting prefers a select input's choice over its text.
 */
#include "einvoicing/screens/zatca_integration/models/csr_form_values.h"

#include "core/translations/app_translations.h"

#include <QStringList>

namespace orvek::zatca {

void CsrFormValues::seed(const QList<FormFieldItem> &items)
{
    for (const FormFieldItem &item : items) {
        if (item.id.isEmpty())
            continue;
        // A text entered earlier survives when a schema is loaded again.
        if (!m_fieldValues.contains(item.id))
            m_fieldValues.insert(item.id, item.defaultValue);
        if (item.isSelect() && !item.options.isEmpty() && !item.defaultValue.isEmpty())
            m_selectedOptions.insert(item.id, item.defaultValue);
    }
}

void CsrFormValues::selectOption(const QString &id, const std::optional<QString> &value,
                                 const std::optional<QString> &label)
{
    if (id.isEmpty())
        return;
    // Value and label are stored independently: a missing value keeps the earlier choice, a
    // missing label the earlier text.
    if (value)
        m_selectedOptions.insert(id, *value);
    if (label)
        m_fieldValues.insert(id, *label);
}

QString CsrFormValues::valueOf(const FormFieldItem &item) const
{
    if (item.isOtpList()) {
        QString joined;
        // Boxes are joined in index order without surrounding spaces, so "1", " 2" and "3" give
        // "123".
        for (int box = 0; box < item.boxCount; ++box) {
            const QString key = otpBoxKey(item.id, box);
            const QString text = m_fieldValues.contains(key) ? m_fieldValues.value(key) : m_fieldValues.value(item.id);
            joined += text.trimmed();
        }
        return joined;
    }
    if (item.isSelect() && m_selectedOptions.contains(item.id))
        return m_selectedOptions.value(item.id);
    return m_fieldValues.value(item.id);
}

Json CsrFormValues::collect(const QList<FormFieldItem> &items) const
{
    Json result = Json::object();
    for (const FormFieldItem &item : items) {
        if (item.id.isEmpty())
            continue;
        // The id "csr.commonName" steps into the object "csr" and sets "commonName" there; "otp"
        // has no dot, so the loop is skipped and it is set at the top level.
        const QStringList segments = item.id.split(u'.');
        Json *current = &result;
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            const std::string name = segments[i].toStdString();
            if (!current->contains(name))
                (*current)[name] = Json::object();
            current = &(*current)[name];
            if (!current->is_object())
                throw CsrValueClash("\"" + item.id.toStdString() + "\" steps into \"" + name + "\", which holds a text");
        }
        (*current)[segments.last().toStdString()] = valueOf(item).toStdString();
    }
    return result;
}

QString CsrFormValues::confirmationText(const FormFieldItem &item) const
{
    const QString none = trKey("not_provided");
    if (item.isOtpList()) {
        QStringList boxes;
        for (int box = 0; box < item.boxCount; ++box) {
            const QString text = m_fieldValues.value(otpBoxKey(item.id, box));
            if (!text.isEmpty())
                boxes.append(text);
        }
        return boxes.isEmpty() ? none : boxes.join(QStringLiteral(", "));
    }
    const QString text = m_fieldValues.value(item.id);
    return text.isEmpty() ? none : text;
}

std::optional<QString> CsrFormValues::text(const QString &key) const
{
    const auto it = m_fieldValues.constFind(key);
    return it == m_fieldValues.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void CsrFormValues::ensure(const QString &key)
{
    if (!m_fieldValues.contains(key))
        m_fieldValues.insert(key, QString());
}

std::optional<QString> CsrFormValues::selected(const QString &id) const
{
    const auto it = m_selectedOptions.constFind(id);
    return it == m_selectedOptions.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void CsrFormValues::clear()
{
    // Both maps go together, because a choice left behind would still win over the text when
    // values are collected.
    m_fieldValues.clear();
    m_selectedOptions.clear();
}

} // namespace orvek::zatca
