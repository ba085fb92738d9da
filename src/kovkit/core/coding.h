#pragma once

// The one JSON coding of every record the client exchanges or stores.
//
// A record's header declares its coder right after the struct, so every file can read and write it:
//
//     struct User { QString id; QDateTime createdAt; friend bool operator==(…) = default; };
//     KOV_DECLARE_RECORD(User);
//
// and the record's .cpp lists its fields once, in a specialisation of Fields<T>, and defines the coder
// from that list, so the list is compiled in that one file only:
//
//     template <> struct Fields<User> {
//         static constexpr auto list = std::tuple{
//             required("id", &User::id),
//             required("createdAt", &User::createdAt),
//         };
//     };
//     KOV_DEFINE_RECORD(User);
//
// The list is constexpr when every default is (numbers, enumerations, lambdas); a default of a Qt type
// (QString, …) needs `static inline const` instead. A record used in one file only (a test's, or a .cpp's
// private one) skips the macros: `template <> struct Coder<T> : RecordCoding<T> {};` after its list.
//
// decode<T>() / encode() then work from that list. Fields are read in list order and the first failing
// field ends the record, so a default may be computed from fields read earlier:
//
//     lenient("updatedAt", &Item::updatedAt, [](const Item &item) { return item.createdAt; })
//
// A field is anything with decodeInto(const QJsonObject &, T &) and encodeInto(const T &, QJsonObject &):
// the modes below cover nearly every field, decorators (writtenAsNull, writtenWhen) change how one is
// written, and a record with a rule of its own lists a small field type of its own beside the others.
// A record whose coder has a rule no field can say writes its Coder<T> by hand around
// RecordCoding<T>::decodeFields / encodeFields.
//
// Enumerations declare their wire texts once in EnumTraits<E>; see the comment there.

#include "core/decodingerror.h"
#include "core/isodate.h"
#include "core/jsonvalue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kov {

template <class T>
struct Coder; // How one type reads from and writes to a QJsonValue.

template <class T>
struct Fields; // The field list of a record.

template <class T>
concept Codable = requires(const QJsonValue &json, const T &value)
{
    {
        Coder<T>::decode(json)
        } -> std::convertible_to<T>;
    {
        Coder<T>::encode(value)
        } -> std::convertible_to<QJsonValue>;
};

template <class T>
T decode(const QJsonValue &json)
{
    return Coder<T>::decode(json);
}

template <class T>
QJsonValue encode(const T &value)
{
    return Coder<T>::encode(value);
}

namespace Coding {

// Parses JSON text, scalars at the top level included. Throws DecodingError for text that is not JSON.
QJsonValue parseJson(const QByteArray &bytes);

// Compact JSON with the keys of every object in ascending order (QJsonObject keeps them sorted).
QByteArray toJsonBytes(const QJsonValue &value);

template <class T>
T decodeBytes(const QByteArray &bytes)
{
    return Coder<T>::decode(parseJson(bytes));
}

} // namespace Coding

// Writes compact JSON straight into one buffer, byte for byte as toJsonBytes writes the same tree: a coder
// with a write() (every record, scalars, lists) skips building the tree, and any other value is written
// from its tree. Commas are placed by the writer, so callers only open, name and write.
class JsonWriter
{
public:
    explicit JsonWriter(QByteArray &out)
        : m_out(out)
    {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QLatin1String name);
    void string(QStringView text);
    void boolean(bool value);
    void integer(qint64 value);
    void number(double value); // finite only: the coder refuses the rest before it gets here
    void null();
    // A value with no write() of its own. As in a tree, an undefined value leaves its key out.
    void member(QLatin1String name, const QJsonValue &value);
    void value(const QJsonValue &value);

private:
    void separate();

    QByteArray &m_out;
    bool m_needsComma = false;
};

template <class T>
concept DirectlyWritable = requires(const T &value, JsonWriter &writer)
{
    Coder<T>::write(value, writer);
};

template <class T>
void writeJson(const T &value, JsonWriter &writer)
{
    if constexpr (DirectlyWritable<T>)
        Coder<T>::write(value, writer);
    else
        writer.value(Coder<T>::encode(value));
}

// A record field's value under its key.
template <class T>
void writeJsonMember(QLatin1String key, const T &value, JsonWriter &writer)
{
    if constexpr (DirectlyWritable<T>) {
        writer.key(key);
        Coder<T>::write(value, writer);
    } else {
        writer.member(key, Coder<T>::encode(value));
    }
}

namespace Coding {

template <class T>
QByteArray encodeBytes(const T &value)
{
    QByteArray out;
    JsonWriter writer(out);
    writeJson(value, writer);
    return out;
}

} // namespace Coding

// ----------------------------------------------------------------------------------------------------
// Enumerations
//
//     enum class MessageRole { user, assistant, unknown };
//     template <> struct EnumTraits<MessageRole> {
//         static constexpr std::array cases{WireCase{MessageRole::user, "user"}, …};
//         static constexpr MessageRole fallback = MessageRole::unknown; // leave out: strict
//     };
//
// Closed with a fallback: a text that is no wire text decodes as the fallback, which encodes as its own
// wire text. Strict (no fallback): such a text fails. A binary enumeration ("all" or else selected) is a
// closed one whose fallback is `selected`. An open enumeration wraps its case type in Open<E>: the case
// type has a last case `other` that is not among the wire cases, and the unknown text is kept.
// ----------------------------------------------------------------------------------------------------

template <class E>
struct WireCase
{
    E value;
    std::string_view text;
};
// Clang before 17 deduces no aggregate's template arguments: with this guide its tools (clangd, the lint's
// include check) read the `WireCase{…}` tables too.
template <class E, class Text>
WireCase(E, Text) -> WireCase<E>;

template <class E>
struct EnumTraits;

template <class E>
concept WireEnum = std::is_enum_v<E> && requires
{
    EnumTraits<E>::cases;
};

template <class E>
concept EnumWithFallback = WireEnum<E> && requires
{
    EnumTraits<E>::fallback;
};

// The case whose wire text is exactly `text` (case-sensitive, untrimmed), or nothing.
template <WireEnum E>
std::optional<E> enumFromWireText(QStringView text)
{
    for (const auto &c : EnumTraits<E>::cases)
        if (text == QLatin1String(c.text.data(), qsizetype(c.text.size())))
            return c.value;
    return std::nullopt;
}

template <WireEnum E>
QString wireText(E value)
{
    for (const auto &c : EnumTraits<E>::cases)
        if (c.value == value)
            return QString::fromLatin1(c.text.data(), qsizetype(c.text.size()));
    return {};
}

template <WireEnum E>
struct Coder<E>
{
    static void write(E value, JsonWriter &writer) { writer.string(wireText(value)); }
    static E decode(const QJsonValue &json)
    {
        if (!json.isString())
            throw DecodingError::typeMismatch(QStringLiteral("a text"), json);
        const QString text = json.toString();
        if (const auto value = enumFromWireText<E>(text))
            return *value;
        if constexpr (EnumWithFallback<E>)
            return EnumTraits<E>::fallback;
        else
            throw DecodingError::corruptedData(QStringLiteral("Unknown value \"%1\".").arg(text));
    }
    static QJsonValue encode(E value) { return wireText(value); }
};

// An open text enumeration: one of the known cases of E, or `other` carrying a text it does not know.
template <WireEnum E>
class Open
{
public:
    Open()
        : m_case(EnumTraits<E>::cases.front().value)
    {}
    Open(E knownCase)
        : m_case(knownCase)
    {} // NOLINT: a known case reads naturally where a value is expected

    // Never fails: a known wire text gives its case, any other text (the empty one too) gives `other`.
    static Open fromRawValue(const QString &text)
    {
        if (const auto known = enumFromWireText<E>(text))
            return Open(*known);
        Open value(E::other);
        value.m_other = text;
        return value;
    }

    E value() const { return m_case; }
    bool isOther() const { return m_case == E::other; }
    QString rawValue() const { return isOther() ? m_other : wireText(m_case); }

    friend bool operator==(const Open &, const Open &) = default;
    friend bool operator==(const Open &a, E b) { return a.m_case == b; }
    friend size_t qHash(const Open &value, size_t seed = 0)
    {
        return value.isOther() ? qHash(value.m_other, seed ^ (EnumTraits<E>::cases.size() + 1))
                               : qHash(static_cast<int>(value.m_case), seed);
    }

private:
    E m_case;
    QString m_other;
};

template <WireEnum E>
struct Coder<Open<E>>
{
    static Open<E> decode(const QJsonValue &json)
    {
        if (!json.isString())
            throw DecodingError::typeMismatch(QStringLiteral("a text"), json);
        return Open<E>::fromRawValue(json.toString());
    }
    static QJsonValue encode(const Open<E> &value) { return value.rawValue(); }
    static void write(const Open<E> &value, JsonWriter &writer) { writer.string(value.rawValue()); }
};

// ----------------------------------------------------------------------------------------------------
// Scalars and containers
// ----------------------------------------------------------------------------------------------------

template <>
struct Coder<QString>
{
    static QString decode(const QJsonValue &json);
    static QJsonValue encode(const QString &value) { return value; }
    static void write(const QString &value, JsonWriter &writer) { writer.string(value); }
};

template <>
struct Coder<bool>
{
    static bool decode(const QJsonValue &json);
    static QJsonValue encode(bool value) { return value; }
    static void write(bool value, JsonWriter &writer) { writer.boolean(value); }
};

template <>
struct Coder<qint64>
{
    static qint64 decode(const QJsonValue &json);
    static QJsonValue encode(qint64 value) { return value; }
    static void write(qint64 value, JsonWriter &writer) { writer.integer(value); }
};

template <>
struct Coder<int>
{
    static int decode(const QJsonValue &json);
    static QJsonValue encode(int value) { return value; }
    static void write(int value, JsonWriter &writer) { writer.integer(value); }
};

template <>
struct Coder<double>
{
    static double decode(const QJsonValue &json);
    static QJsonValue encode(double value);
    static void write(double value, JsonWriter &writer);
};

template <>
struct Coder<QDateTime>
{
    static QDateTime decode(const QJsonValue &json);
    static QJsonValue encode(const QDateTime &value) { return Coding::formatDate(value); }
    static void write(const QDateTime &value, JsonWriter &writer) { writer.string(Coding::formatDate(value)); }
};

template <>
struct Coder<JSONValue>
{
    static constexpr bool acceptsNull = true; // null is a value of its own, not a missing one
    static JSONValue decode(const QJsonValue &json) { return JSONValue::fromJson(json); }
    static QJsonValue encode(const JSONValue &value) { return value.toJson(); }
};

template <Codable T>
struct Coder<QList<T>>
{
    static QList<T> decode(const QJsonValue &json)
    {
        if (!json.isArray())
            throw DecodingError::typeMismatch(QStringLiteral("a list"), json);
        const QJsonArray array = json.toArray();
        QList<T> out;
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                out.append(Coder<T>::decode(array.at(i)));
            } catch (DecodingError &error) {
                error.prependPath(QString::number(i));
                throw;
            }
        }
        return out;
    }
    static QJsonValue encode(const QList<T> &values)
    {
        QJsonArray array;
        for (const T &value : values)
            array.append(Coder<T>::encode(value));
        return array;
    }
    static void write(const QList<T> &values, JsonWriter &writer)
    {
        writer.beginArray();
        for (const T &value : values)
            writeJson(value, writer);
        writer.endArray();
    }
};

template <Codable T>
struct Coder<QMap<QString, T>>
{
    static QMap<QString, T> decode(const QJsonValue &json)
    {
        if (!json.isObject())
            throw DecodingError::typeMismatch(QStringLiteral("an object"), json);
        const QJsonObject object = json.toObject();
        QMap<QString, T> out;
        for (auto it = object.begin(); it != object.end(); ++it) {
            try {
                out.insert(it.key(), Coder<T>::decode(it.value()));
            } catch (DecodingError &error) {
                error.prependPath(it.key());
                throw;
            }
        }
        return out;
    }
    static QJsonValue encode(const QMap<QString, T> &values)
    {
        QJsonObject object;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            object.insert(it.key(), Coder<T>::encode(it.value()));
        return object;
    }
};

// Logs where a skipped element failed (its coding path, never its value).
void logSkippedElement(const DecodingError &error);

// Reads every element that decodes and skips the rest, keeping the good ones in order.
template <Codable T>
QList<T> decodeLossyElements(const QJsonArray &array)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        try {
            out.append(Coder<T>::decode(element));
        } catch (const DecodingError &error) {
            logSkippedElement(error);
        }
    }
    return out;
}

// A list read by the lossy rule as a value of its own: it must be a list, but bad elements are skipped.
template <Codable T>
struct LossyArray
{
    QList<T> elements;
    friend bool operator==(const LossyArray &, const LossyArray &) = default;
};

template <Codable T>
struct Coder<LossyArray<T>>
{
    static LossyArray<T> decode(const QJsonValue &json)
    {
        if (!json.isArray())
            throw DecodingError::typeMismatch(QStringLiteral("a list"), json);
        return {decodeLossyElements<T>(json.toArray())};
    }
    static QJsonValue encode(const LossyArray<T> &value) { return Coder<QList<T>>::encode(value.elements); }
};

// ----------------------------------------------------------------------------------------------------
// Record fields
// ----------------------------------------------------------------------------------------------------

enum class ReadMode {
    required,  // absent, null or a bad value fails the record
    optional,  // absent or null gives nothing; a bad value fails the record
    defaulted, // absent or null gives the default; a bad value fails the record
    lenient,   // absent, null or a bad value gives the default; never fails the record
    lossy,     // a list: absent, null or not a list gives empty; bad elements are skipped
};

namespace detail {

template <class T>
struct IsOptional : std::false_type
{
    using Inner = T;
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type
{
    using Inner = T;
};

template <class T>
struct IsList : std::false_type
{};
template <class T>
struct IsList<QList<T>> : std::true_type
{
    using Element = T;
};

// The type that is actually read: the inside of an optional member.
template <class M>
using ValueType = typename IsOptional<M>::Inner;

template <class M>
constexpr bool acceptsNull()
{
    if constexpr (requires { Coder<M>::acceptsNull; })
        return Coder<M>::acceptsNull;
    else
        return false;
}

template <class V>
V decodeAt(const QJsonValue &json, QLatin1String key)
{
    try {
        return Coder<V>::decode(json);
    } catch (DecodingError &error) {
        error.prependPath(QString(key));
        throw;
    }
}

struct NoDefault
{};

} // namespace detail

template <class T, class M, ReadMode mode, class Default = detail::NoDefault>
struct Field
{
    QLatin1String key;
    M T::*member;
    Default fallback{};

    using Value = detail::ValueType<M>;

    M makeDefault(const T &partial) const
    {
        if constexpr (std::is_same_v<Default, detail::NoDefault>)
            return M{};
        else if constexpr (std::is_invocable_v<const Default &, const T &>)
            return M(fallback(partial));
        else
            return M(fallback);
    }

    void decodeInto(const QJsonObject &object, T &out) const
    {
        const QJsonValue json = object.value(key);
        const bool missing = json.isUndefined() || json.isNull();
        M &target = out.*member;

        if constexpr (mode == ReadMode::required) {
            if (json.isUndefined() || (json.isNull() && !detail::acceptsNull<M>())) {
                DecodingError error = json.isUndefined() ? DecodingError::missingKey(QString(key))
                                                         : DecodingError::missingValue(QString(key));
                error.prependPath(QString(key));
                throw error;
            }
            target = detail::decodeAt<M>(json, key);
        } else if constexpr (mode == ReadMode::optional) {
            static_assert(detail::IsOptional<M>::value, "an optional field needs a std::optional member");
            if (missing)
                target = std::nullopt;
            else
                target = detail::decodeAt<Value>(json, key);
        } else if constexpr (mode == ReadMode::defaulted) {
            target = missing ? makeDefault(out) : M(detail::decodeAt<Value>(json, key));
        } else if constexpr (mode == ReadMode::lenient) {
            if (missing) {
                target = makeDefault(out);
                return;
            }
            try {
                target = M(Coder<Value>::decode(json));
            } catch (const DecodingError &) {
                target = makeDefault(out);
            }
        } else {
            static_assert(detail::IsList<M>::value, "a lossy field needs a QList member");
            target = json.isArray() ? decodeLossyElements<typename detail::IsList<M>::Element>(json.toArray()) : M{};
        }
    }

    void encodeInto(const T &in, QJsonObject &object) const
    {
        const M &value = in.*member;
        if constexpr (detail::IsOptional<M>::value) {
            if (value)
                object.insert(key, Coder<Value>::encode(*value));
        } else {
            object.insert(key, Coder<M>::encode(value));
        }
    }

    void writeInto(const T &in, JsonWriter &writer) const
    {
        const M &value = in.*member;
        if constexpr (detail::IsOptional<M>::value) {
            if (value)
                writeJsonMember(key, *value, writer);
        } else {
            writeJsonMember(key, value, writer);
        }
    }
};

template <class T, class M>
constexpr auto required(const char *key, M T::*member)
{
    return Field<T, M, ReadMode::required>{QLatin1String(key), member};
}

template <class T, class M>
constexpr auto optional(const char *key, std::optional<M> T::*member)
{
    return Field<T, std::optional<M>, ReadMode::optional>{QLatin1String(key), member};
}

// A default value, or a function of the record read so far.
template <class T, class M, class D = detail::NoDefault>
constexpr auto defaulted(const char *key, M T::*member, D fallback = {})
{
    return Field<T, M, ReadMode::defaulted, D>{QLatin1String(key), member, std::move(fallback)};
}

// Without a default: an optional gives nothing, a list empty, a text empty, a number zero, false.
template <class T, class M, class D = detail::NoDefault>
constexpr auto lenient(const char *key, M T::*member, D fallback = {})
{
    return Field<T, M, ReadMode::lenient, D>{QLatin1String(key), member, std::move(fallback)};
}

template <class T, class M>
constexpr auto lossy(const char *key, QList<M> T::*member)
{
    return Field<T, QList<M>, ReadMode::lossy>{QLatin1String(key), member};
}

// ----------------------------------------------------------------------------------------------------
// Field decorators: a field whose writing the read modes cannot say on their own
// ----------------------------------------------------------------------------------------------------

// An optional field that is written as null when it holds nothing (the service reads null as "clear").
template <class F>
struct NullWhenAbsentField : F
{
    void encodeInto(const auto &in, QJsonObject &object) const
    {
        if (in.*(F::member))
            F::encodeInto(in, object);
        else
            object.insert(F::key, QJsonValue::Null);
    }
    void writeInto(const auto &in, JsonWriter &writer) const requires requires { &F::writeInto; }
    {
        if (in.*(F::member)) {
            F::writeInto(in, writer);
        } else {
            writer.key(F::key);
            writer.null();
        }
    }
};

template <class F>
constexpr auto writtenAsNull(F field)
{
    return NullWhenAbsentField<F>{field};
}

// A field that is written only when `when(record)` holds; reading is unchanged.
template <class F, class P>
struct WrittenWhenField : F
{
    P when;
    void encodeInto(const auto &in, QJsonObject &object) const
    {
        if (when(in))
            F::encodeInto(in, object);
    }
    void writeInto(const auto &in, JsonWriter &writer) const requires requires { &F::writeInto; }
    {
        if (when(in))
            F::writeInto(in, writer);
    }
};

template <class F, class P>
constexpr auto writtenWhen(F field, P when)
{
    return WrittenWhenField<F, P>{field, when};
}

// The coding of a record from its field list; only the record's own .cpp instantiates it.
template <class T>
struct RecordCoding
{
    static void decodeFields(const QJsonObject &object, T &out)
    {
        std::apply([&](const auto &...field) { (field.decodeInto(object, out), ...); }, Fields<T>::list);
    }

    static void encodeFields(const T &value, QJsonObject &object)
    {
        std::apply([&](const auto &...field) { (field.encodeInto(value, object), ...); }, Fields<T>::list);
    }

    static T decode(const QJsonValue &json)
    {
        if (!json.isObject())
            throw DecodingError::typeMismatch(QStringLiteral("an object"), json);
        T out{};
        decodeFields(json.toObject(), out);
        return out;
    }

    static QJsonValue encode(const T &value)
    {
        QJsonObject object;
        encodeFields(value, object);
        return object;
    }

    // Writes the fields in the order of their keys, as a tree's object keeps them. A list with a field of
    // its own kind that cannot write itself, or with one key twice, is written from its tree instead.
    static void write(const T &value, JsonWriter &writer)
    {
        static const std::optional<Writers> sorted = sortedWriters(std::make_index_sequence<fieldCount>{});
        if (!sorted) {
            writer.value(encode(value));
            return;
        }
        writer.beginObject();
        for (const WriteField writeField : *sorted)
            writeField(value, writer);
        writer.endObject();
    }

private:
    static constexpr std::size_t fieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(Fields<T>::list)>>;
    using WriteField = void (*)(const T &, JsonWriter &);
    using Writers = std::array<WriteField, fieldCount>;

    template <std::size_t... I>
    static std::optional<Writers> sortedWriters(std::index_sequence<I...>)
    {
        constexpr bool allWritable =
            (requires(const T &in, JsonWriter &writer) { std::get<I>(Fields<T>::list).writeInto(in, writer); } && ...);
        if constexpr (!allWritable) {
            return std::nullopt;
        } else {
            std::array<std::pair<std::string_view, WriteField>, fieldCount> entries{
                std::pair<std::string_view, WriteField>{
                    std::string_view(std::get<I>(Fields<T>::list).key.data(),
                                     std::size_t(std::get<I>(Fields<T>::list).key.size())),
                    [](const T &in, JsonWriter &writer) { std::get<I>(Fields<T>::list).writeInto(in, writer); }}...};
            std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            Writers out{};
            for (std::size_t i = 0; i < fieldCount; ++i) {
                if (i > 0 && entries[i].first == entries[i - 1].first)
                    return std::nullopt;
                out[i] = entries[i].second;
            }
            return out;
        }
    }
};

} // namespace kov

// In the record's header, inside namespace kov, right after the record.
#define KOV_DECLARE_RECORD(Type)                                                                                       \
    template <>                                                                                                        \
    struct Coder<Type>                                                                                                 \
    {                                                                                                                  \
        static Type decode(const QJsonValue &json);                                                                    \
        static QJsonValue encode(const Type &value);                                                                   \
        static void write(const Type &value, JsonWriter &writer);                                                      \
    }

// In the record's .cpp, inside namespace kov, after its Fields<Type>.
#define KOV_DEFINE_RECORD(Type)                                                                                        \
    Type Coder<Type>::decode(const QJsonValue &json)                                                                   \
    {                                                                                                                  \
        return RecordCoding<Type>::decode(json);                                                                       \
    }                                                                                                                  \
    QJsonValue Coder<Type>::encode(const Type &value)                                                                  \
    {                                                                                                                  \
        return RecordCoding<Type>::encode(value);                                                                      \
    }                                                                                                                  \
    void Coder<Type>::write(const Type &value, JsonWriter &writer)                                                     \
    {                                                                                                                  \
        RecordCoding<Type>::write(value, writer);                                                                      \
    }                                                                                                                  \
    static_assert(true)
