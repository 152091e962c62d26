// JSON output of the command: one object per line.
#ifndef METAFILTER_CLI_JSON_TEXT_H
#define METAFILTER_CLI_JSON_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mfcli {

// A JSON string literal, quotes included. Control characters are escaped; bytes that are
// not valid UTF-8 (file names may hold any bytes) become U+FFFD.
std::string JsonString(std::string_view text);

// Builds {"key":value,...} in the order the fields are added.
class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view value);
    JsonObject& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
    JsonObject& Add(std::string_view key, int64_t value);
    JsonObject& AddBool(std::string_view key, bool value);
    // A value that is JSON already: an object or an array built here.
    JsonObject& AddJson(std::string_view key, std::string_view json);
    std::string Text() const { return body_ + "}"; }

private:
    void Key(std::string_view key);
    std::string body_ = "{";
};

// [item,...] of JSON values.
std::string JsonArray(const std::vector<std::string>& items);

}  // namespace mfcli

#endif
