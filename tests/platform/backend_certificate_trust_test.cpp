// A terminal reaches a backend over https only with the certificate its owner accepted (or
// one an authority vouches for): any other is refused at the handshake, so not one byte
// of a request, a PIN or a token reaches whoever presented it, and the refusal says why.
#include "platform/backend_client/backend_client.h"
#include "platform/reachability/reachability.h"

#include "backend/http/http_server.h"

#include "support/await_task.h"
#include "support/task_failure.h"
#include "support/test_backend.h"

#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

// The pin a terminal holds for the backend.
enum class Pin { None, Served, ServedInLowerCase, Another };

struct TrustCase
{
    const char *name;
    Pin pin;
    bool passes;
    const char *said; // in the refusal
};

const TrustCase kTrustCases[] = {
    {"first_connection", Pin::None, false, "has not accepted yet"},
    {"accepted", Pin::Served, true, ""},
    {"accepted_as_typed_in_lower_case", Pin::ServedInLowerCase, true, ""},
    {"changed", Pin::Another, false, "other than the one this terminal accepted"},
};

QString pinFor(Pin pin, const QString &served)
{
    switch (pin) {
    case Pin::None: return {};
    case Pin::Served: return served;
    case Pin::ServedInLowerCase: return served.toLower();
    case Pin::Another: return (served.startsWith(u'A') ? QStringLiteral("B") : QStringLiteral("A")) + served.mid(1);
    }
    return {};
}

class BackendCertificateTrust : public ::testing::Test
{
protected:
    qint64 answers() { return backend.backend().answerTotals().answers; }

    TestBackend backend{TestBackend::Transport::Https};
    const QString served = backend.certificateFingerprint();
};

TEST_F(BackendCertificateTrust, OnlyTheAcceptedCertificateIsSentAnything)
{
    ASSERT_EQ(backend.url().scheme(), "https");
    for (const TrustCase &c : kTrustCases) {
        SCOPED_TRACE(c.name);
        BackendClient client(backend.url().toString(), backend.anonKey());
        client.certificateTrust().pin(pinFor(c.pin, served));
        QStringList refusals;
        QObject::connect(&client, &BackendClient::certificateRefused, [&](const QString &message) { refusals << message; });
        const qint64 before = answers();
        if (c.passes) {
            EXPECT_TRUE(awaitTask(client.from("stores").select("id").execute()).is_array());
            EXPECT_GT(answers(), before);
            EXPECT_TRUE(refusals.isEmpty());
            continue;
        }
        const auto refused = failureOf<NetworkException>(client.rpc("rpc_next_doc_number", {{"p_pin", "482916"}}));
        EXPECT_EQ(refused.kind(), NetworkException::Kind::UntrustedCertificate);
        EXPECT_TRUE(refused.message().contains(c.said)) << refused.message().toStdString();
        EXPECT_TRUE(refused.message().contains(served)) << "names what was presented";
        EXPECT_TRUE(refused.message().contains("Nothing was sent"));
        EXPECT_EQ(refusals, QStringList{refused.message()});
        EXPECT_EQ(answers(), before) << "the request reached the server";
    }
}

TEST_F(BackendCertificateTrust, TheFirstCheckNamesTheCertificateToShowTheOwner)
{
    for (const TrustCase &c : kTrustCases) {
        SCOPED_TRACE(c.name);
        auto trust = std::make_shared<CertificateTrust>();
        trust->pin(pinFor(c.pin, served));
        const Reachability::Answer answer = awaitTask(Reachability::probe(backend.url(), trust));
        EXPECT_EQ(answer.reachable, c.passes);
        EXPECT_EQ(answer.refusedCertificate, c.passes ? QString() : served);
    }
    // Without a trust to consult, nothing but an authority's certificate passes, and the
    // refusal is only "not reachable".
    const Reachability::Answer untrusted = awaitTask(Reachability::probe(backend.url()));
    EXPECT_FALSE(untrusted.reachable);
    EXPECT_TRUE(untrusted.refusedCertificate.isEmpty());
}

} // namespace
