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
    double number = 0;
    std::string text;                                        // String
    std::vector<JsonValue> items;                            // Array
    std::vector<JsonMember> members;                         // Object, in text order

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
// 200 deep). False with *why holding the line and what was wrong.
bool ParseJson(const std::string& text, JsonValue* value, std::string* why);
