/*
 * Groups stateless getters for addresses and configured values, callable without an instance. In
 * ApiList the authentication and storage addresses all grow from baseSupabaseUrl(), so a change
 * there reaches each of them.
 */
#pragma once

#include <QString>

namespace orvek {

// Addresses composed from the backend base address.
struct ApiList
{
    static QString baseSupabaseUrl();
    static QString serverAuthUrl();
    static QString refreshToken();
    static QString serverStorageUrl();
    static QString supabaseApiKey();
};

struct Links
{
    static QString privacyPolicy();
    static QString termsOfService();
    static QString docs();
    static QString support();
};

struct OrvekInvoice
{
    static QString orvekInvoiceUrl();
    static QString orvekInvoiceLogoUrl();
};

struct Tamzi
{
    static QString website();
    static QString logoUrl();
};

} // namespace orvek
