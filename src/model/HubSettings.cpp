/*
 * Turns environment variables into one HubSettings value, read afresh at every call of
 * FromProcess. Variable makes an unset variable and an empty one look alike, so either leaves the
 * default for the endpoint and the two waits.
 */
#include "model/HubSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace pf {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Seconds from a variable; a value that is no positive number leaves the default. Capped at a
// day, so that a huge value stays a time curl can wait.
long SecondsFrom(const char* name, long fallback) {
    const std::string text = Variable(name);
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "10s" falls back, and the negated comparison turns away NaN
    // too.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds > 0)) {
        return fallback;
    }
    // The cast drops fractions, so 2.9 gives 2, and 0.5 would give 0, which curl's CURLOPT_TIMEOUT
    // takes as no limit at all; the lower bound makes it 1.
    return std::max(1L, static_cast<long>(std::min(seconds, 86400.0)));
}

}  // namespace

bool IsTrueFlag(const std::string& value) {
    std::string upper = value;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper == "1" || upper == "ON" || upper == "YES" || upper == "TRUE";
}

HubSettings HubSettings::FromProcess() {
    HubSettings settings;
    if (std::string endpoint = Variable("HF_ENDPOINT"); !endpoint.empty()) {
        while (!endpoint.empty() && endpoint.back() == '/') {
            endpoint.pop_back();
        }
        settings.endpoint = endpoint;
    }
    settings.offline = IsTrueFlag(Variable("HF_HUB_OFFLINE"));
    // The first variable that is not empty wins, and the later ones are not read.
    for (const char* name : {"SSL_CERT_FILE", "CURL_CA_BUNDLE", "REQUESTS_CA_BUNDLE"}) {
        if (std::string file = Variable(name); !file.empty()) {
            settings.caFile = file;
            break;
        }
    }
    settings.caFolder = Variable("SSL_CERT_DIR");
    settings.headSeconds = SecondsFrom("HF_HUB_ETAG_TIMEOUT", settings.headSeconds);
    settings.stalledSeconds = SecondsFrom("HF_HUB_DOWNLOAD_TIMEOUT", settings.stalledSeconds);
    return settings;
}

}  // namespace pf
