/*
 * Checks the printer rules that need no hardware or store: when two records mean the same printer,
 * how printers are numbered and reordered, what address and connection name a screen shows, and
 * which typed addresses and names are accepted. Most of it is table-driven, with records built by
 * make() and one row per rule. The language test is the exception in touching process-wide state,
 * which it puts back itself.
 */
#include "printers/services/printer_rules.h"

#include "core/translations/app_translations.h"

#include "printers/services/printer_address_check.h"
#include "printers/services/printer_device_list.h"

#include "printers/services/printer_service.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace orvek;

namespace {

// Fields not passed here, such as the vendor id, keep the defaults of SavedPrinter.
SavedPrinter make(std::optional<QString> address, std::optional<PrinterConnectionType> type,
    std::optional<QString> name = std::nullopt)
{
    SavedPrinter p;
    p.address = std::move(address);
    p.connectionType = type;
    p.name = std::move(name);
    return p;
}

constexpr auto NET = PrinterConnectionType::NETWORK;
constexpr auto USB = PrinterConnectionType::USB;

struct IdentityCase
{
    const char *name;
    SavedPrinter placed;
    SavedPrinter other;
    bool same;

    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name in a
    // failure instead of the raw bytes of the struct.
    friend void PrintTo(const IdentityCase &c, std::ostream *os) { *os << c.name; }
};

class Identity : public ::testing::TestWithParam<IdentityCase>
{};

TEST_P(Identity, AddressAndTypeMakeThePrinter)
{
    EXPECT_EQ(isSamePrinter(GetParam().placed, GetParam().other), GetParam().same);
}

// The name plays no part: "A" and "B" at the same address and type are one printer. Two absent
// types count as equal, but two empty or absent addresses do not, so unfinished records are never
// taken for doubles of each other.
INSTANTIATE_TEST_SUITE_P(Rules, Identity,
    ::testing::Values(IdentityCase{"sameAddressAndType", make("10.0.0.5", NET, "A"), make("10.0.0.5", NET, "B"), true},
        IdentityCase{"otherType", make("10.0.0.5", NET), make("10.0.0.5", USB), false},
        IdentityCase{"otherAddress", make("10.0.0.5", NET), make("10.0.0.6", NET), false},
        IdentityCase{"bothTypesAbsent", make("x", std::nullopt), make("x", std::nullopt), true},
        IdentityCase{"emptyAddressNeverDouble", make("", NET), make("", NET), false},
        IdentityCase{"absentAddressNeverDouble", make(std::nullopt, NET), make(std::nullopt, NET), false}),
    [](const auto &info) { return std::string(info.param.name); });

// Printer numbers start at 1, while reordered() takes list indexes that start at 0. Numbers 0 and
// 4 in a list of three give no printer.
TEST(PrinterNumbers, CountFromOneAndFollowReordering)
{
    QList<SavedPrinter> list{make("a", NET), make("b", NET), make("c", NET)};
    EXPECT_EQ(printerByNumber(list, 1)->address, "a");
    EXPECT_FALSE(printerByNumber(list, 0).has_value());
    EXPECT_FALSE(printerByNumber(list, 4).has_value());
    // Drag the third to the top: it is printer 1, the former printer 1 is printer 2.
    const auto moved = reordered(list, 2, 0);
    EXPECT_EQ(printerByNumber(moved, 1)->address, "c");
    EXPECT_EQ(printerByNumber(moved, 2)->address, "a");
    // Dragging down reports the target counted before the removal.
    const auto down = reordered(list, 0, 3);
    // Moving index 0 to target 3 in a, b, c first leaves b, c; the target then drops to 2 because
    // the removed item stood before it, which gives b, c, a.
    EXPECT_EQ(down[2].address, "a");
    EXPECT_EQ(down[0].address, "b");
    // Indexes outside the list change nothing.
    EXPECT_EQ(reordered(list, 5, 0), list);
}

struct DisplayCase
{
    const char *name;
    SavedPrinter printer;
    const char *address;
    const char *connection;

    friend void PrintTo(const DisplayCase &c, std::ostream *os) { *os << c.name; }
};

class Display : public ::testing::TestWithParam<DisplayCase>
{};

TEST_P(Display, ShowsAddressAndConnectionName)
{
    EXPECT_EQ(PrinterService::getDisplayAddress(GetParam().printer).toStdString(), GetParam().address);
    EXPECT_EQ(PrinterService::getConnectionDisplayName(GetParam().printer).toStdString(), GetParam().connection);
}

// A printer counts as a screen only with both the NETWORK type and the name "Screen Printer"; the
// same name on USB stays "USB". Only a screen's address is cut at the underscore, so "shop_till -
// 170" shows "shop" while the network address "host_1" stays whole. An absent address shows as
// empty text.
INSTANTIATE_TEST_SUITE_P(Printers, Display,
    ::testing::Values(DisplayCase{"screenWhole", make("till - 170", NET, "Screen Printer"), "till - 170", "SCREEN"},
        DisplayCase{"screenCutAtUnderscore", make("shop_till - 170", NET, "Screen Printer"), "shop", "SCREEN"},
        DisplayCase{"usbNamedScreenPrinter", make("a_b", USB, "Screen Printer"), "a_b", "USB"},
        DisplayCase{"networkKeepsUnderscore", make("host_1", NET, "Bar"), "host_1", "NETWORK"},
        DisplayCase{"noType", make(std::nullopt, std::nullopt, "X"), "", "Unknown"},
        DisplayCase{"ble", make("AA:BB", PrinterConnectionType::BLE), "AA:BB", "BLE"}),
    [](const auto &info) { return std::string(info.param.name); });

// The link kinds a screen shows are words of its language; what is stored keeps its name.
TEST(Display, ConnectionKindsReadInTheScreensLanguage)
{
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    const QStringList shown{PrinterService::getConnectionDisplayName(make("host_1", NET, "Bar")),
                            PrinterService::getConnectionDisplayName(make("AA:BB", PrinterConnectionType::BLE)),
                            PrinterService::getConnectionDisplayName(make("till - 170", NET, "Screen Printer"))};
    // The language is shared by the whole process, so it goes back to English before anything is
    // compared; left in Arabic, it would break tests that expect the English words.
    AppTranslations::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("شبكة"), QString::fromUtf8("بلوتوث"), QString::fromUtf8("شاشة")}));
    EXPECT_EQ(printerConnectionTypeName(NET), QStringLiteral("NETWORK"));
    EXPECT_EQ(printerConnectionTypeFromName(QStringLiteral("BLE")), PrinterConnectionType::BLE);
}

TEST(NetworkEntries, RemovalRewriteFillsAbsentFields)
{
    const auto entry = networkEntryFromPrinter(make(std::nullopt, NET, std::nullopt));
    EXPECT_EQ(entry.value("name"), "Unnamed Printer");
    EXPECT_EQ(entry.value("ip"), "0.0.0.0");
    // An entry holds just a name and an ip, so the way back sets the NETWORK type itself and
    // leaves the vendor id absent.
    const auto printer = printerFromNetworkEntry({{"name", "Bar"}, {"ip", "10.0.0.2"}});
    EXPECT_EQ(printer.address, "10.0.0.2");
    EXPECT_EQ(printer.connectionType, NET);
    EXPECT_FALSE(printer.vendorId.has_value());
}

// The IP address of a network printer as typed: what is refused, and why.
const QString kNotAnAddress = QStringLiteral("Enter an IP address of four numbers from 0 to 255, such as 192.168.0.100.");
const QString kNoPort = QStringLiteral("Type the IP address without a port: network printers are reached on port 9100.");

TEST(NetworkPrinterAddress, TypedAddressesAndWhyTheyAreRefused)
{
    struct Case
    {
        const char *typed;
        QString problem; // "" when the address is taken
    };
    // Blanks around an address are accepted, and each of the four numbers may run from 0 to 255. A
    // colon alone is enough for the port message, even with no digits after it; "127.0.0.19102", a
    // port run into the last number, is refused as a malformed address instead.
    const Case cases[] = {
        {"192.168.0.100", {}},
        {" 10.0.0.7 ", {}},
        {"0.0.0.0", {}},
        {"255.255.255.255", {}},
        {"999.1.1.1", kNotAnAddress},
        {"256.0.0.1", kNotAnAddress},
        {"127.0.0.19102", kNotAnAddress},
        {"10.0.0", kNotAnAddress},
        {"10.0.0.1.5", kNotAnAddress},
        {"10..0.1", kNotAnAddress},
        {"10.0.0.", kNotAnAddress},
        {"1000.0.0.1", kNotAnAddress},
        {"printer.local", kNotAnAddress},
        {"127.0.0.1:9102", kNoPort},
        {"127.0.0.1:", kNoPort},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        // Accepted rows hold a null QString, which Qt compares as equal to an empty one.
        EXPECT_EQ(networkPrinterAddressProblem(typed), c.problem);
        // The screens' entry takes exactly the addresses the check lets through.
        EXPECT_EQ(networkFormEntry(typed, QString(), QStringLiteral("Network Printer")).has_value(), c.problem.isEmpty());
    }
}

// A printer may go unnamed (it takes the default name) but not by a name too long to show.
TEST(NetworkPrinterForm, TheNameIsKeptTrimmedUnlessTooLong)
{
    // The limit is 50 characters: 50 are kept whole, and 51 refuse the entry rather than being
    // cut. U+200B and U+3164 are not whitespace to QString::trimmed(), so the form has to strip
    // more than that call does; a name made only of them falls back to the default.
    const struct
    {
        const char *what;
        QString typed;
        std::optional<QString> kept; // none when the entry is refused
    } cases[] = {
        {"a name", QStringLiteral("Kitchen"), QStringLiteral("Kitchen")},
        {"blank ends", QString::fromUtf8("\u00A0Kitchen\u200B "), QStringLiteral("Kitchen")},
        {"no name", QString(), QStringLiteral("Network Printer")},
        {"invisible characters only", QString::fromUtf8("\u200B\u3164"), QStringLiteral("Network Printer")},
        {"as long as a printer's name may be", QString(50, u'P'), QString(50, u'P')},
        {"one longer", QString(51, u'P'), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto entry = networkFormEntry(QStringLiteral("10.0.0.7"), c.typed, QStringLiteral("Network Printer"));
        // Stops the test on a mismatch, so inside the branch below c.kept is known to hold a
        // value.
        ASSERT_EQ(entry.has_value(), c.kept.has_value());
        if (entry) {
            EXPECT_EQ(entry->name, *c.kept);
        }
    }
}

} // namespace
