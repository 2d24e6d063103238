/*
 * Pins down the text StyledReportText writes for a Json::Value by comparing it byte for byte with
 * literals. Members come out sorted by name rather than in the order they were set, each nesting
 * level adds three spaces, and the text ends with a newline. The tests go from a flat object
 * through string escapes to arrays of objects, and build a new document for each comparison.
 */
#include "usage/ReportText.h"

#include <gtest/gtest.h>
#include <json/value.h>

namespace {

TEST(ReportText, ProductReportLayout) {
    Json::Value document;
    document["AppId"] = 16;
    document["OsBit"] = 0;
    document["TypeId"] = 1;
    document["ChannelCode"] = "web";
    document["Version"] = "1.0.0";
    document["MachineCode"] = "0123456789abcdef";
    document["Os"] = "Linux-12";
    EXPECT_EQ(StyledReportText(document),
              "{\n"
              "   \"AppId\" : 16,\n"
              "   \"ChannelCode\" : \"web\",\n"
              "   \"MachineCode\" : \"0123456789abcdef\",\n"
              "   \"Os\" : \"Linux-12\",\n"
              "   \"OsBit\" : 0,\n"
              "   \"TypeId\" : 1,\n"
              "   \"Version\" : \"1.0.0\"\n"
              "}\n");
}

TEST(ReportText, StringEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"tab\there", "\"tab\\there\""},
        {"\b\f\n\r", "\"\\b\\f\\n\\r\""},
        {"\x01", "\"\\u0001\""},
        {"\x1b[0m", "\"\\u001B[0m\""},
        {"\x1f\x7f", "\"\\u001F\x7f\""},
        {"/path/", "\"/path/\""},
        {"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\""},
        {"a\x80z \xff\xc3 \xed\xa0\x80 \xf4\x90\x80\x80",
         "\"a\x80z \xff\xc3 \xed\xa0\x80 \xf4\x90\x80\x80\""},
        {"\\u00e9", "\"\\\\u00e9\""},
        {std::string("ab\0cd", 5), "\"ab\""},
        {"", "\"\""},
    };
    for (const auto& [text, written] : cases) {
        Json::Value document;
        document["Os"] = text;
        EXPECT_EQ(StyledReportText(document), "{\n   \"Os\" : " + written + "\n}\n") << text;
    }
}

TEST(ReportText, ArrayOfObjectsEmptyValuesAndUnsignedMembers) {
    Json::Value logs(Json::arrayValue);
    for (const char* code : {"a", "b"}) {
        Json::Value entry;
        entry["Code"] = code;
        // This value is above the signed 32-bit range and would come out as -1 if it were written
        // through a signed int.
        entry["Mode"] = Json::UInt(4294967295u);
        logs.append(entry);
    }
    Json::Value document;
    document["Logs"] = logs;
    document["AppId"] = -5;
    // Empty containers stay on one line as [] and {}, and a default-constructed value is written
    // as null.
    document["Empty"] = Json::Value(Json::arrayValue);
    document["None"] = Json::Value(Json::objectValue);
    document["Null"] = Json::Value();
    EXPECT_EQ(StyledReportText(document),
              "{\n"
              "   \"AppId\" : -5,\n"
              "   \"Empty\" : [],\n"
              "   \"Logs\" : [\n"
              "      {\n"
              "         \"Code\" : \"a\",\n"
              "         \"Mode\" : 4294967295\n"
              "      },\n"
              "      {\n"
              "         \"Code\" : \"b\",\n"
              "         \"Mode\" : 4294967295\n"
              "      }\n"
              "   ],\n"
              "   \"None\" : {},\n"
              "   \"Null\" : null\n"
              "}\n");
}

}  // namespace
