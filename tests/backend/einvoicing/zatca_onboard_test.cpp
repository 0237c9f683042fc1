// "zatca_get_csr_fields" and "zatca_onboard" against the authority simulator:
// the CSR the backend makes, what it keeps (sealed) and what it answers, and
// every way the authority can fail without anything being stored.
#include "einvoicing_fixture.h"

#include "backend/einvoicing/credential_seal.h"

#include <QDateTime>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <map>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

using ReqPtr = std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)>;

// Gives an empty pointer when the text holds no readable request, so callers check it before use.
// The BIO reads the bytes of pem in place without copying them, and is freed before the function
// returns.
ReqPtr parseCsr(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    ReqPtr request(PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr), X509_REQ_free);
    BIO_free(bio);
    return request;
}

std::string entryText(X509_NAME_ENTRY *entry)
{
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    // A failed conversion gives a negative length, which as a size_t would be enormous; held at 0
    // it yields an empty text.
    std::string text(reinterpret_cast<const char *>(utf8), size_t(std::max(length, 0)));
    OPENSSL_free(utf8);
    return text;
}

// Short name of each entry ("CN", "UID", ...) to its tex
std::map<std::string, std::string> entriesOf(const X509_NAME *name)
{
    std::map<std::string, std::string> entries;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
        // Keyed by short name, so of two entries with the same name the later one is kept.
        entries[OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)))] = entryText(entry);
    }
    return entries;
}

// The parts of a signing request the tests compare, as plain texts. A part the request lacks stays
// empty, so a comparison with expected values fails instead of crashing.
struct CsrContents
{
    std::map<std::string, std::string> subject;
    std::map<std::string, std::string> alternativeName;
    std::string templateName;
};

// Collects the subject, then walks the extensions for the template name, then decodes the
// alternative name. The request stays the caller's; the extension list and the decoded names are
// copies freed here.
CsrContents contentsOf(X509_REQ *request)
{
    CsrContents contents;
    contents.subject = entriesOf(X509_REQ_get_subject_name(request));
    // Null when the request has no extensions; the count of a null stack is -1, so the loop below
    // does not run.
    STACK_OF(X509_EXTENSION) *extensions = X509_REQ_get_extensions(request);
    for (int i = 0; i < sk_X509_EXTENSION_num(extensions); ++i) {
        X509_EXTENSION *extension = sk_X509_EXTENSION_value(extensions, i);
        char oid[80];
        // The last argument asks for the dotted number even where OpenSSL knows a name for the
        // object, which lets the next line compare with the number.
        OBJ_obj2txt(oid, sizeof oid, X509_EXTENSION_get_object(extension), 1);
        if (std::string(oid) == "1.3.6.1.4.1.311.20.2") {
            const ASN1_OCTET_STRING *data = X509_EXTENSION_get_data(extension);
            const unsigned char *cursor = ASN1_STRING_get0_data(data);
            // The extension's octets hold a DER value of their own, so they are decoded once more.
            // Decoding moves the cursor, not the data. Anything but a printable string gives null
            // and leaves the template name empty.
            ASN1_PRINTABLESTRING *value = d2i_ASN1_PRINTABLESTRING(nullptr, &cursor, ASN1_STRING_length(data));
            if (value)
                contents.templateName.assign(reinterpret_cast<const char *>(ASN1_STRING_get0_data(value)),
                                             size_t(ASN1_STRING_length(value)));
            ASN1_PRINTABLESTRING_free(value);
        }
    }
    // Null when the extension is absent, and the loop is then skipped as above.
    auto *names = static_cast<GENERAL_NAMES *>(X509V3_get_d2i(extensions, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
        GENERAL_NAME *name = sk_GENERAL_NAME_value(names, i);
        // Only a directory name carries entries with short names; other kinds, such as DNS names,
        // are passed over.
        if (name->type == GEN_DIRNAME)
            contents.alternativeName = entriesOf(name->d.directoryName);
    }
    GENERAL_NAMES_free(names);
    sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
    return contents;
}

// The caller owns the key and frees it with EVP_PKEY_free; null means the text could not be read
// as a private key.
EVP_PKEY *readPrivateKey(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key;
}

class ZatcaOnboard : public EinvoicingFixture
{
};

// Checks the form description the client draws its inputs from. The sizes are asserted before any
// index is used, since reading past the end of a constant JSON array is undefined.
TEST_F(ZatcaOnboard, TheFormHasTheTenCertificateInputsAndSixOtpBoxes)
{
    const HttpResult result = http->get("/functions/v1/zatca_get_csr_fields");
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    const Json schema = result.json()["csr_fields"];
    EXPECT_EQ(schema["version"], "1");
    ASSERT_EQ(schema["fields"].size(), 2u);
    const Json &group = schema["fields"][0];
    ASSERT_EQ(group["fields"].size(), 10u);
    for (const Json &input : group["fields"]) {
        SCOPED_TRACE(input["id"].get<std::string>());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The prefix mirrors the posted form: "csr.commonName" is the value
        // "commonName" inside "csr".
        EXPECT_EQ(input["id"].get<std::string>().rfind("csr.", 0), 0u);
        EXPECT_TRUE(input["validation"]["maxLength"].is_number_integer());
    }
    EXPECT_EQ(group["fields"][2]["id"], "csr.organizationIdentification");
    EXPECT_EQ(group["fields"][2]["validation"]["pattern"], "^3[0-9]{13}3$");
    EXPECT_EQ(group["fields"][5]["kind"], "select");
    EXPECT_EQ(group["fields"][5]["defaultValue"], "SA");
    EXPECT_EQ(group["fields"][9]["id"], "csr.template");
    EXPECT_EQ(group["fields"][9]["kind"], "select");
    const Json &otp = schema["fields"][1];
    EXPECT_EQ(otp["id"], "otp");
    EXPECT_EQ(otp["kind"], "otp_list");
    // Six boxes of one character each, while the form posts them joined as one text such as
    // "123456".
    EXPECT_EQ(otp["length"], 6);
    EXPECT_EQ(otp["validation"]["maxLength"], 1);
}

// Follows one successful onboarding through three places: the request the authority received, the
// answer the member got and the row the backend stored. The public key in the request ties them
// together, as the stored private key must match it.
TEST_F(ZatcaOnboard, TheCsrHoldsTheEnteredFieldsAndTheKeyStaysSealedInTheBackend)
{
    // Fixed times in UTC let the answer's validity dates be compared to the second.
    const QDateTime from(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QDateTime to(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC);
    authority.setValidity(from, to);

    const HttpResult result = onboard(formValues());
    ASSERT_EQ(result.status, 200) << result.body.toStdString();

    // What the authority received.
    ASSERT_EQ(authority.requests().size(), 1);
    const auto &sent = authority.requests().front();
    EXPECT_EQ(sent.path, "/compliance");
    EXPECT_EQ(sent.header("OTP"), "123456");
    EXPECT_EQ(sent.header("Accept-Version"), "V2");
    ReqPtr csr = parseCsr(sent.csrPem());
    ASSERT_TRUE(csr);
    // The request is signed with the key it carries, so checking it against its own public key
    // shows the sender held the private half. OpenSSL answers 1 for a good signature, 0 or less
    // otherwise.
    EXPECT_EQ(X509_REQ_verify(csr.get(), X509_REQ_get0_pubkey(csr.get())), 1);
    EXPECT_EQ(EVP_PKEY_get_bits(X509_REQ_get0_pubkey(csr.get())), 256);
    // Zeroed, so if the curve name cannot be read the text is empty and the comparison fails.
    char curve[64] = {};
    size_t curveLength = 0;
    EVP_PKEY_get_utf8_string_param(X509_REQ_get0_pubkey(csr.get()), "group", curve, sizeof curve, &curveLength);
    EXPECT_STREQ(curve, "secp256k1");
    const CsrContents contents = contentsOf(csr.get());
    // Whole maps are compared, so an entry too many fails as surely as a missing or wrong one.
    EXPECT_EQ(contents.subject, (std::map<std::string, std::string>{{"C", "SA"},
                                                                     {"OU", "Riyadh Branch"},
                                                                     {"O", "Maximum Speed Tech Supply"},
                                                                     {"CN", "TST-886431145-399999999900003"}}));
    // Five form values travel under other names here: serialNumber as "SN", which is OpenSSL's
    // short name for surname, organizationIdentification as "UID", functionalityMap as "title",
    // locationAddress as "registeredAddress" and industryBusinessCategory as "businessCategory".
    EXPECT_EQ(contents.alternativeName,
              (std::map<std::string, std::string>{{"SN", "1-Orvek|2-POS|3-ed22f1d8-e6a2-1118-9b58-d9a8f11e445f"},
                                                  {"UID", "399999999900003"},
                                                  {"title", "1100"},
                                                  {"registeredAddress", "RRRD2929"},
                                                  {"businessCategory", "Supply activities"}}));
    EXPECT_EQ(contents.templateName, "PREZATCA-Code-Signing");

    // What the member got: the record, no secrets.
    const Json answer = result.json();
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["zatca_status"], 200);
    const Json payload = answer["zatca_response"]["payload"];
    EXPECT_TRUE(payload["privateKey"].is_null());
    EXPECT_TRUE(payload["secret"].is_null());
    EXPECT_TRUE(payload["binarySecurityToken"].is_null());
    EXPECT_TRUE(payload["csid"].is_null());
    EXPECT_EQ(payload["vatNumber"], "399999999900003");
    EXPECT_EQ(payload["merchantId"], shop.storeId);
    // A number in the answer, while the stored row holds the same id as text.
    EXPECT_EQ(payload["complianceCsid"], 1234567890001);
    EXPECT_EQ(payload["httpStatus"], 200);
    EXPECT_EQ(payload["certValidFrom"], "2026-01-02T03:04:05Z");
    EXPECT_EQ(payload["certValidTo"], "2031-01-02T03:04:05Z");
    EXPECT_EQ(payload["csrJson"]["organizationName"], "Maximum Speed Tech Supply");
    EXPECT_EQ(payload["csr"], sent.csrPem().toStdString());
    // The raw body is searched as well, so a secret slipping out under some other key is found
    // too.
    EXPECT_EQ(result.body.indexOf("PRIVATE KEY"), -1);
    EXPECT_EQ(result.body.indexOf("sim-secret"), -1);

    // What the backend kept: sealed, and only there.
    const auto rows = credentials();
    ASSERT_EQ(rows.size(), 1u);
    const Json &row = rows.front();
    EXPECT_EQ(row["onboarding_id"], payload["onboardingId"]);
    EXPECT_EQ(row["compliance_request_id"], "1234567890001");
    for (const char *column : {"private_key_sealed", "secret_sealed", "binary_security_token_sealed"}) {
        SCOPED_TRACE(column);
        const QByteArray sealed = QByteArray::fromStdString(row[column].get<std::string>());
        EXPECT_EQ(sealed.indexOf("BEGIN"), -1);
        // Decoded from Base64 too, so a PEM text that was merely encoded would not pass for
        // sealed.
        EXPECT_EQ(QByteArray::fromBase64(sealed).indexOf("BEGIN"), -1);
        EXPECT_EQ(sealed.indexOf("sim-secret"), -1);
    }
    // Built on the backend's own data directory, it can open what the backend sealed there.
    const orvek::backend::einvoicing::CredentialSeal seal(backend.dataDir());
    const auto privateKey = seal.unseal(QByteArray::fromStdString(row["private_key_sealed"].get<std::string>()));
    ASSERT_TRUE(privateKey);
    EVP_PKEY *key = readPrivateKey(*privateKey);
    ASSERT_TRUE(key);
    // Compares the public halves: the key kept in the row is the one the request was made with.
    EXPECT_EQ(EVP_PKEY_eq(key, X509_REQ_get0_pubkey(csr.get())), 1);
    EVP_PKEY_free(key);
    // An unseal that fails gives no value, which is unequal to the expected text, so this covers
    // failure too.
    EXPECT_EQ(seal.unseal(QByteArray::fromStdString(row["secret_sealed"].get<std::string>())), QByteArray("sim-secret-1"));
    const QFile keyFile(backend.dataDir() + "/einvoicing.key");
    // The mask leaves just the read bits of group and others; the owner's bits do not matter.
    EXPECT_EQ(keyFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // The table has no REST route, so a member cannot read even the sealed values.
    EXPECT_EQ(http->get("/rest/v1/zatca_egs_credentials?select=*").status, 404);
}

// Onboards once with success so that there is a row to lose, then lets the authority or the
// configuration fail in one way per case. The stored rows must equal the first ones after each.
TEST_F(ZatcaOnboard, TheAuthoritysFailuresStoreNothingAndKeepEarlierCredentials)
{
    ASSERT_EQ(onboard(formValues()).status, 200);
    const auto before = credentials();

    struct Case
    {
        const char *name;
        // Run inside the loop, after the defaults are restored, to bring about the failure.
        std::function<void()> script;
        int expected;
        const char *message;
    };
    // The statuses tell the causes apart. A wrong password or a 401 from the authority comes back
    // as 400, its own 500 or an unusable address as 502, silence as 504 and a missing
    // configuration as 503. The silent case shortens the timeout from 20000 to 300 ms so the test
    // need not wait it out.
    const Case cases[] = {
        {"wrong OTP", [this] { authority.setExpectedOtp("654321"); }, 400, "Invalid OTP"},
        {"authority fails", [this] { authority.setFailureStatus(500); }, 502, "status 500"},
        {"authority refuses the caller", [this] { authority.setFailureStatus(401); }, 400,
         "Something went wrong"},
        {"silence", [this] { authority.setSilent(true); configureAuthority(authority.url().toString(), 300); },
         504, "did not answer in time"},
        {"nobody listens", [this] { configureAuthority("http://127.0.0.1:1"); }, 502, "could not be reached"},
        {"not configured", [this] { QFile::remove(backend.dataDir() + "/einvoicing.conf"); }, 503,
         "E-invoicing service is not configured"},
        {"outside address over http", [this] { configureAuthority("http://einvoicing.example"); }, 502,
         "must use https"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one simulator and one configuration file, so each starts from the
        // working state again; otherwise the password expected by the first case would spoil the
        // later ones. Writing the configuration also brings back the long timeout and a deleted
        // file.
        authority.setExpectedOtp("123456");
        authority.setFailureStatus(0);
        authority.setSilent(false);
        configureAuthority(authority.url().toString());
        c.script();
        const HttpResult result = onboard(formValues());
        EXPECT_EQ(result.status, c.expected) << result.body.toStdString();
        EXPECT_EQ(result.json()["success"], false);
        EXPECT_NE(result.json()["message"].get<std::string>().find(c.message), std::string::npos)
            << result.body.toStdString();
        // Every column is compared, the sealed ones included, so a partial overwrite would show.
        EXPECT_EQ(credentials(), before);
    }
}

// Onboards the same store twice with the same values. One row must remain, and its request id must
// be the second one the simulator gave out, ending in 2 where the first ended in 1.
TEST_F(ZatcaOnboard, ASecondCertificateReplacesTheFirst)
{
    ASSERT_EQ(onboard(formValues()).status, 200);
    const auto first = credentials();
    ASSERT_EQ(onboard(formValues()).status, 200);
    const auto second = credentials();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second.front()["private_key_sealed"], first.front()["private_key_sealed"]);
    EXPECT_EQ(second.front()["compliance_request_id"], "1234567890002");
}

// Spoils one value of a valid form per case and expects a 400 naming that field. The checks after
// the loops show that none of these requests left a trace.
TEST_F(ZatcaOnboard, RefusedValuesNameTheFieldAndReachNoAuthority)
{
    struct Case
    {
        const char *name;
        // Edits a fresh copy of the valid form, so the field it touches is the only thing wrong.
        std::function<void(Json &)> change;
        const char *field;
    };
    // Two cases test the pattern from different sides: "399999999900004" ends in 4 instead of 3,
    // while "x399999999900003" holds a full match after the x and is refused only if the whole
    // text must match. The passwords of 5 and 7 digits lie on either side of the 6 required. A
    // group that is no object is reported under commonName.
    const Case cases[] = {
        {"missing", [](Json &v) { v["csr"].erase("organizationName"); }, "csr.organizationName"},
        {"empty", [](Json &v) { v["csr"]["commonName"] = ""; }, "csr.commonName"},
        {"not a text", [](Json &v) { v["csr"]["commonName"] = 12; }, "csr.commonName"},
        {"too long", [](Json &v) { v["csr"]["organizationUnitName"] = std::string(65, 'x'); }, "csr.organizationUnitName"},
        {"off pattern", [](Json &v) { v["csr"]["organizationIdentification"] = "399999999900004"; },
         "csr.organizationIdentification"},
        {"pattern anchored", [](Json &v) { v["csr"]["organizationIdentification"] = "x399999999900003"; },
         "csr.organizationIdentification"},
        {"not offered", [](Json &v) { v["csr"]["template"] = "OTHER-Code-Signing"; }, "csr.template"},
        {"group not an object", [](Json &v) { v["csr"] = "all of it"; }, "csr.commonName"},
        {"otp letters", [](Json &v) { v["otp"] = "12a456"; }, "otp"},
        {"otp short", [](Json &v) { v["otp"] = "12345"; }, "otp"},
        {"otp long", [](Json &v) { v["otp"] = "1234567"; }, "otp"},
        {"otp missing", [](Json &v) { v.erase("otp"); }, "otp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json values = formValues();
        c.change(values);
        const HttpResult result = onboard(values);
        EXPECT_EQ(result.status, 400) << result.body.toStdString();
        EXPECT_EQ(result.json()["field"], c.field) << result.body.toStdString();
    }
    // An array and a bare text are valid JSON but no form, and the last is no JSON at all. They
    // are posted directly because onboard takes a JSON value and could not send the broken one; no
    // field is expected in the answer.
    for (const QByteArray body : {QByteArray("[1,2]"), QByteArray("\"text\""), QByteArray("not json")}) {
        SCOPED_TRACE(body.toStdString());
        const HttpResult result =
            http->request("POST", "/functions/v1/zatca_onboard", body, {{"Content-Type", "text/plain"}});
        EXPECT_EQ(result.status, 400) << result.body.toStdString();
    }
    // Checked once after all the cases, since a single request getting through would be enough to
    // fail it.
    EXPECT_TRUE(authority.requests().isEmpty());
    EXPECT_TRUE(credentials().empty());
    // Refusal comes before the sealing key is made, so the key file does not exist yet.
    EXPECT_FALSE(QFile::exists(backend.dataDir() + "/einvoicing.key"));
}

} // namespace
