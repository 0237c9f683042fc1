// The product's compact text field against the optional text it stands in for:
// every comparison and read gives what std::optional<QString> gives.
#include "catalogue/models/shared_text.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace orvek;

namespace {

// Names the value in a failure trace. Null and empty text compare equal as QStrings, so printing
// them alike would hide which entry failed.
std::string describe(const std::optional<QString> &text)
{
    if (!text)
        return "absent";
    return text->isNull() ? "null text" : "\"" + text->toStdString() + "\"";
}

TEST(SharedTextTest, ComparesAndReadsAsTheOptionalText)
{
    // A null and an empty QString stand beside the absent value because Qt holds those two equal,
    // while an absent optional equals neither.
    const std::vector<std::optional<QString>> values = {
        std::nullopt, QString(), QStringLiteral(""), QStringLiteral("notSent"), QStringLiteral("Çay ☕"),
        QStringLiteral("sent")};
    for (const auto &left : values) {
        const SharedText shared = left;
        SCOPED_TRACE(describe(left));
        EXPECT_EQ(shared.has_value(), left.has_value());
        EXPECT_EQ(static_cast<bool>(shared), static_cast<bool>(left));
        EXPECT_EQ(shared.value_or(QStringLiteral("fallback")), left.value_or(QStringLiteral("fallback")));
        EXPECT_EQ(std::optional<QString>(shared), left);
        EXPECT_EQ(shared == std::nullopt, left == std::nullopt);
        // Dereferencing an absent optional is undefined, so the reads stay behind this check; only
        // value() may be tried on an absent one, and it throws.
        if (left) {
            EXPECT_EQ(*shared, *left);
            EXPECT_EQ(shared->size(), left->size());
            EXPECT_EQ(shared.value(), *left);
        } else {
            EXPECT_THROW((void)shared.value(), std::bad_optional_access);
        }
        for (const auto &right : values) {
            SCOPED_TRACE("against " + describe(right));
            // Built afresh from the entry instead of copied from shared, so equal texts must match
            // across two separately made objects too.
            const SharedText otherShared = right;
            EXPECT_EQ(shared == otherShared, left == right);
            EXPECT_EQ(shared != otherShared, left != right);
            EXPECT_EQ(shared == right, left == right);
            EXPECT_EQ(right == shared, right == left);
            EXPECT_EQ(shared != right, left != right);
            if (right) {
                EXPECT_EQ(shared == *right, left == *right);
                EXPECT_EQ(*right == shared, *right == left);
                EXPECT_EQ(shared != *right, left != *right);
            }
        }
    }
    // Literals compare as they do against the optional.
    const SharedText status = QStringLiteral("notSent");
    EXPECT_TRUE(status == "notSent");
    EXPECT_TRUE("notSent" == status);
    // Absent is not empty: a default SharedText differs from "", while one made from "" holds a
    // present, empty text.
    EXPECT_FALSE(SharedText() == "");
    EXPECT_TRUE(SharedText("") == "");
}

TEST(SharedTextTest, CopiesShareTheTextAndAssignmentReplacesOnlyTheOneAssigned)
{
    SharedText first = QStringLiteral("store-1");
    SharedText second = first;
    // Compares addresses, not contents, so two equal but separate texts would fail here.
    EXPECT_EQ(&*first, &*second) << "a copy holds the same text";

    second = QStringLiteral("store-2");
    // Assigning to second must drop its hold on the shared text, not write through it, or first
    // would now read store-2.
    EXPECT_EQ(*first, QStringLiteral("store-1"));
    EXPECT_EQ(*second, QStringLiteral("store-2"));

    second = std::nullopt;
    EXPECT_FALSE(second.has_value());
    second = std::optional<QString>(QStringLiteral("again"));
    EXPECT_EQ(*second, QStringLiteral("again"));
    second.reset();
    EXPECT_FALSE(second.has_value());

    SharedText moved = std::move(first);
    EXPECT_EQ(*moved, QStringLiteral("store-1"));
    EXPECT_FALSE(first.has_value()); // NOLINT(bugprone-use-after-move): a moved-from text is absent

    // The last copy of a text held by many goes away wherever it is released.
    const SharedText category = QStringLiteral("category");
    // Each thread clears its own 16 slots, for example part 1 takes 16 to 31, so no two threads
    // touch the same element. What they do share is the one text that all 64 copies and category
    // hold.
    std::vector<SharedText> copies(64, category);
    std::vector<std::thread> releasers;
    for (int part = 0; part < 4; ++part)
        releasers.emplace_back([&copies, part] {
            for (int i = part * 16; i < (part + 1) * 16; ++i)
                copies[std::size_t(i)] = SharedText();
        });
    for (auto &releaser : releasers)
        releaser.join();
    // category still holds the text after 64 releases, so it must be intact. The joins above come
    // first, so that no thread is still using copies.
    EXPECT_EQ(*category, QStringLiteral("category"));
}

} // namespace
