#pragma once

// Fields that a long list of rows holds once per row but that few rows ever fill: one pointer each, the
// value on the heap only when there is one. A transcript holds tens of thousands of rows, and most messages
// have no files, tool calls, proposals, skill or group note; as plain QLists and optionals those took three
// fifths of each row. Each reads and writes like the type it stands for, so the code that uses the row
// does not change.

#include <QList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace kov {

// A QList that takes one pointer while it is empty.
template <typename T>
class BoxedList
{
public:
    using value_type = T;
    using size_type = qsizetype;
    using iterator = typename QList<T>::iterator;
    using const_iterator = typename QList<T>::const_iterator;

    BoxedList() = default;
    BoxedList(const QList<T> &list) { assign(QList<T>(list)); }
    BoxedList(QList<T> &&list) { assign(std::move(list)); }
    BoxedList(std::initializer_list<T> items) { assign(QList<T>(items)); }
    BoxedList(const BoxedList &other) { assign(QList<T>(other.list())); }
    BoxedList(BoxedList &&) noexcept = default;
    BoxedList &operator=(const BoxedList &other)
    {
        if (this != &other)
            assign(QList<T>(other.list()));
        return *this;
    }
    BoxedList &operator=(BoxedList &&) noexcept = default;
    BoxedList &operator=(const QList<T> &list)
    {
        assign(QList<T>(list));
        return *this;
    }
    BoxedList &operator=(QList<T> &&list)
    {
        assign(std::move(list));
        return *this;
    }
    BoxedList &operator=(std::initializer_list<T> items)
    {
        assign(QList<T>(items));
        return *this;
    }
    ~BoxedList() = default;

    const QList<T> &list() const { return m_list ? *m_list : none(); }
    // Whether the list takes memory of its own.
    bool allocated() const { return bool(m_list); }
    operator const QList<T> &() const { return list(); }
    // The list to change, made when there was none.
    QList<T> &edit()
    {
        if (!m_list)
            m_list = std::make_unique<QList<T>>();
        return *m_list;
    }

    bool isEmpty() const { return list().isEmpty(); }
    qsizetype size() const { return list().size(); }
    const T &at(qsizetype i) const { return list().at(i); }
    const T &operator[](qsizetype i) const { return list()[i]; }
    T &operator[](qsizetype i) { return edit()[i]; }
    const T &first() const { return list().first(); }
    const T &last() const { return list().last(); }
    template <typename U>
    bool contains(const U &item) const
    {
        return list().contains(item);
    }

    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    const_iterator cbegin() const { return list().cbegin(); }
    const_iterator cend() const { return list().cend(); }
    const_iterator constBegin() const { return list().constBegin(); }
    const_iterator constEnd() const { return list().constEnd(); }
    // Walking an empty list makes none.
    iterator begin() { return m_list ? m_list->begin() : iterator(); }
    iterator end() { return m_list ? m_list->end() : iterator(); }

    template <typename... Args>
    void append(Args &&...args)
    {
        edit().append(std::forward<Args>(args)...);
    }

    void removeLast() { edit().removeLast(); }
    void clear() { m_list.reset(); }

    friend bool operator==(const BoxedList &a, const BoxedList &b) { return a.list() == b.list(); }
    friend bool operator==(const BoxedList &a, const QList<T> &b) { return a.list() == b; }

private:
    static const QList<T> &none()
    {
        static const QList<T> empty;
        return empty;
    }
    void assign(QList<T> &&list) { m_list = list.isEmpty() ? nullptr : std::make_unique<QList<T>>(std::move(list)); }

    std::unique_ptr<QList<T>> m_list;
};

// A std::optional that takes one pointer while it holds nothing.
template <typename T>
class BoxedOptional
{
public:
    using value_type = T;

    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) {}
    BoxedOptional(const T &value)
        : m_value(std::make_unique<T>(value))
    {}
    BoxedOptional(T &&value)
        : m_value(std::make_unique<T>(std::move(value)))
    {}
    BoxedOptional(const std::optional<T> &value)
        : m_value(value ? std::make_unique<T>(*value) : nullptr)
    {}
    BoxedOptional(std::optional<T> &&value)
        : m_value(value ? std::make_unique<T>(std::move(*value)) : nullptr)
    {}
    BoxedOptional(const BoxedOptional &other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr)
    {}
    BoxedOptional(BoxedOptional &&) noexcept = default;
    BoxedOptional &operator=(const BoxedOptional &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    BoxedOptional &operator=(BoxedOptional &&) noexcept = default;
    BoxedOptional &operator=(std::nullopt_t)
    {
        m_value.reset();
        return *this;
    }
    BoxedOptional &operator=(const T &value)
    {
        m_value = std::make_unique<T>(value);
        return *this;
    }
    BoxedOptional &operator=(T &&value)
    {
        m_value = std::make_unique<T>(std::move(value));
        return *this;
    }
    BoxedOptional &operator=(const std::optional<T> &value)
    {
        m_value = value ? std::make_unique<T>(*value) : nullptr;
        return *this;
    }
    ~BoxedOptional() = default;

    bool has_value() const { return bool(m_value); }
    bool allocated() const { return bool(m_value); }
    explicit operator bool() const { return bool(m_value); }
    const T &operator*() const { return *m_value; }
    T &operator*() { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    T *operator->() { return m_value.get(); }
    template <typename U>
    T value_or(U &&fallback) const
    {
        return m_value ? *m_value : T(std::forward<U>(fallback));
    }
    void reset() { m_value.reset(); }
    std::optional<T> optional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }
    operator std::optional<T>() const { return optional(); }

    friend bool operator==(const BoxedOptional &a, const BoxedOptional &b)
    {
        return a.m_value && b.m_value ? *a.m_value == *b.m_value : !a.m_value && !b.m_value;
    }
    friend bool operator==(const BoxedOptional &a, std::nullopt_t) { return !a.m_value; }
    friend bool operator==(const BoxedOptional &a, const T &b) { return a.m_value && *a.m_value == b; }
    friend bool operator==(const BoxedOptional &a, const std::optional<T> &b)
    {
        return a.m_value && b ? *a.m_value == *b : !a.m_value && !b;
    }

private:
    std::unique_ptr<T> m_value;
};

} // namespace kov
