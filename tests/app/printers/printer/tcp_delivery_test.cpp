/*
 * Sends print bytes over TCP to a simulated printer and checks both what arrives and which
 * DeliveryError comes back. The simulator's mode sets how the printer behaves, and deliver passes
 * its host and port to sendOverTcp and blocks until that coroutine ends. The success tests then
 * wait for the simulator to finish its jobs before they read what it recorded. Misbehaving
 * printers run as one table of cases, and a second table checks the text for each socket error
 * without opening a connection.
 */
#include "printers/services/tcp_print_job.h"
#include "support/printer_simulator.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <ostream>
#include <qcoro/qcorotask.h>

using namespace orvek;
using orvek::test::PrinterSimulator;
using namespace std::chrono_literals;

namespace tcp_delivery_test {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (auto &b : bytes)
        b = static_cast<char>(gen.bounded(256));
    return bytes;
}

DeliveryError deliver(const PrinterSimulator &printer, const QByteArray &bytes, TcpPrintTimeouts timeouts = {})
{
    return QCoro::waitFor(sendOverTcp(printer.host(), printer.port(), bytes, timeouts));
}

TEST(TcpDelivery, LargePayloadArrivesWholeOnOneConnection)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    // 3,145,745 bytes: the odd 17 leave a short remainder after any power-of-two chunking, so a
    // lost tail would show.
    const QByteArray payload = randomBytes(3 * 1024 * 1024 + 17);
    EXPECT_EQ(deliver(printer, payload), DeliveryError::None);
    // The sender's result says nothing about how far the simulator has read, so wait for the job
    // before looking at it.
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    ASSERT_EQ(printer.connectionCount(), 1);
    EXPECT_EQ(printer.lastJob().size(), payload.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both payloads, megabytes of them,
    // on a mismatch.
    EXPECT_TRUE(printer.lastJob() == payload);
}

TEST(TcpDelivery, EachJobHasItsOwnConnection)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    EXPECT_EQ(deliver(printer, "first"), DeliveryError::None);
    EXPECT_EQ(deliver(printer, "second"), DeliveryError::None);
    ASSERT_TRUE(printer.waitForCompletedJobs(2));
    EXPECT_EQ(printer.jobs(), (QList<QByteArray>{"first", "second"}));
}

struct FailureCase
{
    const char *name;
    PrinterSimulator::Mode mode;
    qsizetype payloadSize;
    DeliveryError expected;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class TcpDeliveryFailure : public ::testing::TestWithParam<FailureCase>
{};

// A printer that misbehaves ends in the one error its staff can act on, within the
// time-outs, and never in a hang.
TEST_P(TcpDeliveryFailure, EndsInItsError)
{
    const auto &c = GetParam();
    PrinterSimulator printer(c.mode);
    ASSERT_TRUE(printer.start());
    // Both limits are 300 ms, so the cases that must end in TimedOut do so quickly.
    const TcpPrintTimeouts shortTimeouts{300ms, 300ms};
    EXPECT_EQ(deliver(printer, randomBytes(c.payloadSize), shortTimeouts), c.expected);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Printers, TcpDeliveryFailure,
    ::testing::Values(FailureCase{"closedPortRefuses", PrinterSimulator::Mode::Refuse, 100, DeliveryError::Refused},
        FailureCase{"fullListenQueueTimesOut", PrinterSimulator::Mode::Unresponsive, 100, DeliveryError::TimedOut},
        // Bigger than any loopback socket buffer pair, so the writer really stalls.
        FailureCase{
            "printerThatNeverReadsTimesOut", PrinterSimulator::Mode::Hang, 64 * 1024 * 1024, DeliveryError::TimedOut},
        FailureCase{"printerThatHangsUpMidJob", PrinterSimulator::Mode::CloseEarly, 16 * 1024 * 1024,
            DeliveryError::CannotConnect}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TcpDelivery, MissingAddressCannotConnect)
{
    // An empty address and one of blanks alone must both end in the same error as a failed
    // connection.
    EXPECT_EQ(QCoro::waitFor(sendOverTcp(QString(), 9100, "x")), DeliveryError::CannotConnect);
    EXPECT_EQ(QCoro::waitFor(sendOverTcp(QStringLiteral("   "), 9100, "x")), DeliveryError::CannotConnect);
}

TEST(TcpDelivery, PortOneOnLoopbackIsRefused)
{
    // Relies on nothing listening on port 1 of the machine that runs the tests.
    EXPECT_EQ(QCoro::waitFor(sendOverTcp(QStringLiteral("127.0.0.1"), 1, "x")), DeliveryError::Refused);
}

struct SocketErrorCase
{
    QAbstractSocket::SocketError socketError;
    const char *message;
    friend void PrintTo(const SocketErrorCase &c, std::ostream *os) { *os << int(c.socketError); }
};

class SocketErrorMessage : public ::testing::TestWithParam<SocketErrorCase>
{};

TEST_P(SocketErrorMessage, MapsCodeToFixedText)
{
    // The left side is a std::string, so the texts are compared by content and not by pointer.
    EXPECT_EQ(deliveryErrorMessage(deliveryErrorFromSocket(GetParam().socketError)).toStdString(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Codes, SocketErrorMessage,
    ::testing::Values(SocketErrorCase{QAbstractSocket::ConnectionRefusedError, "Printer connection refused."},
        SocketErrorCase{QAbstractSocket::SocketTimeoutError, "Printer connection timed out."},
        SocketErrorCase{QAbstractSocket::NetworkError, "Printer not reachable."},
        SocketErrorCase{QAbstractSocket::HostNotFoundError, "Unable to connect to printer."},
        SocketErrorCase{QAbstractSocket::RemoteHostClosedError, "Unable to connect to printer."},
        SocketErrorCase{QAbstractSocket::UnknownSocketError, "Unable to connect to printer."}));

} // namespace tcp_delivery_test
