// JSON values as the application server reads them from request bodies, and a
// small writer for the answers. Integer literals are kept apart from numbers with
// a fraction or an exponent, because an int32 argument must be an integer literal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

class JsonValue
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue makeBool(bool b);
    static JsonValue makeNumber(double d, bool integerLiteral, int64_t i);
    static JsonValue makeString(std::string s);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }
    // True for a literal without fraction and exponent that fits in 64 bits.
    bool isIntegerLiteral() const { return m_type == Type::Number && m_isInt; }

    bool toBool() const { return m_bool; }
    double toDouble() const { return m_number; }
    int64_t toInt64() const { return m_int; }
    const std::string &toString() const { return m_string; }
    const std::vector<JsonValue> &array() const { return m_array; }
    std::vector<JsonValue> &array() { return m_array; }
    const std::vector<std::pair<std::string, JsonValue>> &members() const { return m_members; }
    std::vector<std::pair<std::string, JsonValue>> &members() { return m_members; }
    // The member of that name, or nullptr.
    const JsonValue *member(std::string_view name) const;

    void setType(Type t) { m_type = t; }

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    bool m_isInt = false;
    double m_number = 0;
    int64_t m_int = 0;
    std::string m_string;
    std::vector<JsonValue> m_array;
    std::vector<std::pair<std::string, JsonValue>> m_members;
};

struct JsonParseResult
{
    bool ok = false;
    std::string error;   // what was wrong, with the byte offset
    JsonValue value;
};

// Parses one JSON text (RFC 8259): valid UTF-8 only, no trailing garbage, numbers
// must be finite, nesting limited to maxDepth.
JsonParseResult parseJson(std::string_view text, int maxDepth = 64);

// Writer helpers: they append to a std::string.
void appendJsonString(std::string &out, std::string_view utf8);
// The inside of a JSON string: the text escaped, without the quotes.
void appendJsonEscaped(std::string &out, std::string_view utf8);
void appendJsonDouble(std::string &out, double d);   // shortest round-trip form
void appendJsonInt(std::string &out, int64_t i);
// Writes a parsed value back as JSON text.
void appendJsonValue(std::string &out, const JsonValue &v);

// Shortest text that reads back to the same double ("1234.5", "0.1", "1e+300").
std::string shortestDouble(double d);

// True when the bytes are valid UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view s);

} // namespace standin
