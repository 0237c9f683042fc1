#pragma once

#include <QString>

namespace orvek::zatca {

// The registration form's words in the screens' language. The backend describes the
// form in English and names each input, group and choice by id or value: those the
// translation tables know are shown in their text, any other keeps the backend's.
QString csrShownLabel(const QString &id, const QString &given);
QString csrShownDescription(const QString &id, const QString &given);
// A choice of the input of that id: a country by its ISO code, an environment by its value.
QString csrShownOptionLabel(const QString &id, const QString &value, const QString &given);

} // namespace orvek::zatca
