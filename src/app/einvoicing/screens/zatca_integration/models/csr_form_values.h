#pragma once

#include "einvoicing/screens/zatca_integration/models/form_field_item.h"

#include <QMap>
#include <stdexcept>

namespace orvek::zatca {

// Collecting met an id that steps into a member holding a text ("a" then "a.b").
class CsrValueClash : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The form's value store: the text of each input by key (an input's id; box i
// of an "otp_list" input under otpBoxKey), and the option chosen for each
// select input. Lives as long as its controller, so the form shows the same
// values when it is opened again.
class CsrFormValues
{
public:
    // After a schema loaded: each input with an id gets an entry holding its
    // default value unless it has one; a select input with options and a
    // default has that default chosen.
    void seed(const QList<FormFieldItem> &items);

    // An empty id does nothing; a value becomes the choice, a label the text.
    void selectOption(const QString &id, const std::optional<QString> &value, const std::optional<QString> &label);

    // The nested object of the entered values (texts or nested objects), ids
    // split at ".". Throws CsrValueClash when an id must step into a text.
    Json collect(const QList<FormFieldItem> &items) const;

    // What the confirmation shows for an input: box texts that are not empty
    // joined with ", ", or the entry's text; "Not provided" for nothing.
    QString confirmationText(const FormFieldItem &item) const;

    bool has(const QString &key) const { return m_fieldValues.contains(key); }
    std::optional<QString> text(const QString &key) const;
    void setText(const QString &key, const QString &text) { m_fieldValues.insert(key, text); }
    // Adds an empty entry when there is none.
    void ensure(const QString &key);
    std::optional<QString> selected(const QString &id) const;
    void clear();

private:
    QString valueOf(const FormFieldItem &item) const;

    QMap<QString, QString> m_fieldValues;
    QMap<QString, QString> m_selectedOptions;
};

} // namespace orvek::zatca
