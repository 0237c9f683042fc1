#pragma once

#include <QAtomicInt>
#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvek {

// An optional text in one pointer, for the fields of a product that most products
// leave empty or share with many others (the store, a category, a tax, an empty
// SKU). A std::optional<QString> takes 32 bytes in every record whatever it holds;
// this takes 8, and copies share one held text. It reads and compares as the
// optional would: absent, or present with a text (that may be empty). The text is
// never changed in place: a new value is assigned instead.
class SharedText
{
public:
    SharedText() = default;
    SharedText(std::nullopt_t) {}
    template<class Text>
        requires std::is_convertible_v<Text &&, QString> && (!std::is_same_v<std::remove_cvref_t<Text>, SharedText>)
                 && (!std::is_same_v<std::remove_cvref_t<Text>, std::optional<QString>>)
    SharedText(Text &&text) : node_(holding(QString(std::forward<Text>(text))))
    {
    }
    SharedText(const std::optional<QString> &text) : node_(text ? holding(*text) : nullptr) {}
    SharedText(std::optional<QString> &&text) : node_(text ? holding(std::move(*text)) : nullptr) {}
    SharedText(const SharedText &other) : node_(other.node_) { retain(); }
    SharedText(SharedText &&other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    ~SharedText() { release(); }

    // Every assignment (a text, an optional, nullopt) goes through one of the
    // constructors above.
    SharedText &operator=(SharedText other) noexcept
    {
        std::swap(node_, other.node_);
        return *this;
    }

    bool has_value() const { return node_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    void reset() { *this = SharedText(); }

    const QString &operator*() const { return text(); }
    const QString *operator->() const { return &text(); }
    const QString &value() const
    {
        if (!node_)
            throw std::bad_optional_access();
        return text();
    }
    template<class Fallback>
    QString value_or(Fallback &&fallback) const
    {
        return node_ ? text() : QString(std::forward<Fallback>(fallback));
    }

    operator std::optional<QString>() const { return node_ ? std::optional<QString>(text()) : std::nullopt; }

    friend bool operator==(const SharedText &a, const SharedText &b)
    {
        return a.node_ == b.node_ || (a.node_ && b.node_ && a.text() == b.text());
    }
    friend bool operator==(const SharedText &a, const std::optional<QString> &b)
    {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const SharedText &a, std::nullopt_t) { return !a; }
    // A text of any kind a QString is made from (QString, a literal, Latin-1).
    template<class Text>
        requires(!std::is_same_v<Text, SharedText>) && std::is_convertible_v<const Text &, QString>
    friend bool operator==(const SharedText &a, const Text &b)
    {
        return a && *a == b;
    }

private:
    struct Node
    {
        QAtomicInt references;
        QString text;
    };

    // The empty text that most products hold in several fields has no node: a
    // mark stands for it, so copying and dropping it touches no memory at all.
    static constexpr quintptr emptyMark = 1;
    static Node *emptyText() { return reinterpret_cast<Node *>(emptyMark); }
    bool counted() const { return reinterpret_cast<quintptr>(node_) > emptyMark; }

    const QString &text() const
    {
        static const QString empty(QLatin1StringView(""));
        return counted() ? node_->text : empty;
    }

    static Node *holding(QString text)
    {
        if (text.isEmpty() && !text.isNull())
            return emptyText();
        return new Node{QAtomicInt(1), std::move(text)};
    }

    void retain()
    {
        if (counted())
            node_->references.ref();
    }
    void release()
    {
        if (counted() && !node_->references.deref())
            delete node_;
    }

    Node *node_ = nullptr;
};

} // namespace orvek
