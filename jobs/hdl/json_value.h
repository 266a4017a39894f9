// SPDX-License-Identifier: MIT
// A small JSON reader for netlists: objects keep their members in the
// order of the text, since a netlist's port order is the order of its
// members.
#pragma once

#include <string>
#include <vector>

struct JsonMember;

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;                                       // Number, as near as a double comes
    std::string text;                                        // String; Number: its literal
    std::vector<JsonValue> items;                            // Array
    std::vector<JsonMember> members;                         // Object, in text order

    // True when the value is a number written as an integer (no fraction,
    // no exponent) from `least` to `most`, which goes into *value.
    bool Integer(long long least, long long most, long long* value) const;
    // The member named `name` of an object, or null when there is none.
    const JsonValue* Member(const std::string& name) const;
    bool IsObject() const { return type == Type::Object; }
    bool IsArray() const { return type == Type::Array; }
    bool IsString() const { return type == Type::String; }
    bool IsNumber() const { return type == Type::Number; }
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// Parses the whole of `text` as one JSON value (RFC 8259, nesting at most
// 200 deep), refusing an object that gives a name twice. False with *why
// holding the line and what was wrong: "not JSON: line 3: ..." for text
// that is no JSON, "line 3: the name 'a' given twice in one object".
bool ParseJson(const std::string& text, JsonValue* value, std::string* why);
