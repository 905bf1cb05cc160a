/*
 * Checks how HubSettings::FromProcess turns environment variables into settings and which words
 * IsTrueFlag takes for yes. The first test moves through three states of the environment, each
 * building on the last, and reads the settings anew after each change.
 */
#include "model/HubSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace pf {
namespace {

// Each test runs in a process of its own, so the variables set here reach no other test.
void Clear() {
    // Variables already set on the test machine would otherwise change the defaults that are
    // checked first.
    for (const char* name :
         {"HF_ENDPOINT", "HF_HUB_OFFLINE", "SSL_CERT_FILE", "CURL_CA_BUNDLE", "REQUESTS_CA_BUNDLE",
          "SSL_CERT_DIR", "HF_HUB_ETAG_TIMEOUT", "HF_HUB_DOWNLOAD_TIMEOUT"}) {
        ::unsetenv(name);
    }
}

TEST(HubSettings, FollowTheVariablesTheHubsToolsRead) {
    Clear();
    HubSettings settings = HubSettings::FromProcess();
    EXPECT_EQ(settings.endpoint, "https://huggingface.co");
    EXPECT_FALSE(settings.offline);
    EXPECT_EQ(settings.caFile, "");

    ::setenv("HF_ENDPOINT", "https://mirror.example.org/", 1);
    ::setenv("HF_HUB_OFFLINE", "yes", 1);
    ::setenv("REQUESTS_CA_BUNDLE", "/requests.pem", 1);
    ::setenv("CURL_CA_BUNDLE", "/curl.pem", 1);
    ::setenv("SSL_CERT_DIR", "/certs", 1);
    ::setenv("HF_HUB_DOWNLOAD_TIMEOUT", "300", 1);
    ::setenv("HF_HUB_ETAG_TIMEOUT", "1500000000", 1);
    settings = HubSettings::FromProcess();
    // The slash at the end is dropped.
    EXPECT_EQ(settings.endpoint, "https://mirror.example.org");
    EXPECT_TRUE(settings.offline);
    EXPECT_EQ(settings.caFile, "/curl.pem") << "CURL_CA_BUNDLE before REQUESTS_CA_BUNDLE";
    EXPECT_EQ(settings.caFolder, "/certs");
    EXPECT_EQ(settings.stalledSeconds, 300);
    // 24 * 60 * 60 = 86,400, while the 300 above is under the cap and passes unchanged.
    EXPECT_EQ(settings.headSeconds, 86400) << "capped at a day";

    ::setenv("SSL_CERT_FILE", "/ssl.pem", 1);
    ::setenv("HF_HUB_DOWNLOAD_TIMEOUT", "soon", 1);
    settings = HubSettings::FromProcess();
    // The two other bundle variables are still set, so SSL_CERT_FILE ranks above both.
    EXPECT_EQ(settings.caFile, "/ssl.pem");
    // "soon" is not a number, so the value falls back to 10 and does not stay at the earlier 300.
    EXPECT_EQ(settings.stalledSeconds, 10);
}

TEST(HubSettings, OfflineTakesTheHubsWordsForYes) {
    // Upper and lower case count alike.
    for (const char* yes : {"1", "ON", "yes", "True"}) {
        EXPECT_TRUE(IsTrueFlag(yes)) << yes;
    }
    // A number other than 1 is not a yes, as "2" shows.
    for (const char* no : {"", "0", "off", "no", "2"}) {
        EXPECT_FALSE(IsTrueFlag(no)) << no;
    }
}

}  // namespace
}  // namespace pf
