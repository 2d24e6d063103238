/*
 * Checks which one language FirstPreferredLanguage picks from LANGUAGE, LC_ALL, LC_MESSAGES and
 * LANG. Every table row becomes an environment built from nothing, so the variables of the machine
 * running the tests play no part. The rows expect that order of precedence, with the encoding and
 * the modifier cut off.
 */
#include "platform/PreferredLanguages.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

QProcessEnvironment EnvironmentOf(const Case& c) {
    QProcessEnvironment environment;
    const std::pair<const char*, const char*> variables[] = {
        {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    for (const auto& [name, value] : variables) {
        // Null leaves the variable unset while "" sets it to an empty text; in both cases the
        // lookup must go on to the next variable.
        if (value) environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    return environment;
}

TEST(PreferredLanguages, FirstEntryInPrecedenceOrder) {
    const Case cases[] = {
        {"zh_TW:en_GB", "de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "zh_TW"},
        {"::zh_HK:en", nullptr, nullptr, "en_US.UTF-8", "zh_HK"},
        {"", "zh_MO.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "zh_MO"},
        {nullptr, "", "fr_FR.UTF-8@euro", "en_US.UTF-8", "fr_FR"},
        {nullptr, nullptr, nullptr, "zh_CN.GB18030", "zh_CN"},
        {nullptr, nullptr, nullptr, "sr_RS@latin", "sr_RS"},
        {nullptr, nullptr, nullptr, "C", "C"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstPreferredLanguage(EnvironmentOf(c)).toStdString(), c.expected)
            << (c.language ? c.language : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
