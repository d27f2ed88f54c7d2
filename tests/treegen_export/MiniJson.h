/*
 * Reads JSON in a single recursive pass: Parse moves one shared cursor through the text.
 * ParseValue looks at the first character and recurses for objects and arrays. The result is a
 * Json tree whose kind says which field holds the value. Lookups through operator[] throw on a
 * wrong kind or a missing key or index, so a malformed document fails the test instead of yielding
 * defaults. Members live in a std::map, so their order is lost and a repeated key keeps its last
 * value.
 */
#pragma once
// Just enough of a JSON reader for the tests to look into a glTF document.
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    bool Has(const std::string& key) const { return kind == Object && members.count(key) != 0; }
    const Json& operator[](const std::string& key) const {
        const auto it = members.find(key);
        if (kind != Object || it == members.end()) throw std::runtime_error("no member " + key);
        return it->second;
    }
    const Json& operator[](std::size_t index) const {
        if (kind != Array || index >= items.size()) throw std::runtime_error("no item");
        return items[index];
    }
    // For scalars this returns members.size(), which is zero.
    std::size_t Size() const { return kind == Array ? items.size() : members.size(); }
    // Truncates toward zero, so 2.9 gives 2.
    long Int() const { return static_cast<long>(number); }

    static Json Parse(const std::string& source) {
        std::size_t at = 0;
        Json value = ParseValue(source, at);
        SkipSpace(source, at);
        // The whole input must be consumed; anything after the top-level value is an error.
        if (at != source.size()) throw std::runtime_error("trailing characters");
        return value;
    }

private:
    static void SkipSpace(const std::string& s, std::size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
    }
    static std::string ParseString(const std::string& s, std::size_t& at) {
        std::string out;
        ++at;  // opening quote
        while (at < s.size() && s[at] != '"') {
            // A backslash is dropped and the next character is kept as it stands, so an escaped
            // quote does not end the string.
            if (s[at] == '\\') ++at;
            out += s[at++];
        }
        if (at >= s.size()) throw std::runtime_error("open string");
        ++at;
        return out;
    }
    static Json ParseValue(const std::string& s, std::size_t& at) {
        SkipSpace(s, at);
        if (at >= s.size()) throw std::runtime_error("unexpected end");
        Json value;
        const char c = s[at];
        if (c == '{') {
            value.kind = Object;
            ++at;
            SkipSpace(s, at);
            // Handles an empty object; the array branch below does the same for an empty array.
            if (s[at] == '}') return ++at, value;
            for (;;) {
                SkipSpace(s, at);
                const std::string key = ParseString(s, at);
                SkipSpace(s, at);
                if (s[at++] != ':') throw std::runtime_error("expected :");
                // Assigning through the map overwrites, so a repeated key keeps its last value.
                value.members[key] = ParseValue(s, at);
                SkipSpace(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                if (s[at++] != '}') throw std::runtime_error("expected }");
                return value;
            }
        }
        if (c == '[') {
            value.kind = Array;
            ++at;
            SkipSpace(s, at);
            if (s[at] == ']') return ++at, value;
            for (;;) {
                value.items.push_back(ParseValue(s, at));
                SkipSpace(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                if (s[at++] != ']') throw std::runtime_error("expected ]");
                return value;
            }
        }
        if (c == '"') {
            value.kind = String;
            value.text = ParseString(s, at);
            return value;
        }
        // Literals are matched by prefix. null needs no assignment because a fresh value is
        // already Null.
        if (s.compare(at, 4, "true") == 0) return at += 4, value.kind = Bool, value.boolean = true, value;
        if (s.compare(at, 5, "false") == 0) return at += 5, value.kind = Bool, value;
        if (s.compare(at, 4, "null") == 0) return at += 4, value;
        char* end = nullptr;
        value.kind = Number;
        // strtod reads the longest number it can. If it consumes nothing, the value is rejected;
        // otherwise the cursor moves past what it read.
        value.number = std::strtod(s.c_str() + at, &end);
        if (end == s.c_str() + at) throw std::runtime_error("bad value");
        at = static_cast<std::size_t>(end - s.c_str());
        return value;
    }
};
