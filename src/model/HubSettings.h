#pragma once

// How this machine reaches the Hugging Face hub, from the variables its own tools read: the
// address, whether to stay offline, the certificates to trust and how long to wait. The proxy
// variables (https_proxy, HTTPS_PROXY, ALL_PROXY, no_proxy, ...) are libcurl's own: it reads
// them for every request.

#include <string>

namespace pf {

struct HubSettings {
    std::string endpoint = "https://huggingface.co";  // HF_ENDPOINT: scheme and host, no '/' after
    bool offline = false;                             // HF_HUB_OFFLINE=1: no request at all
    std::string caFile;        // SSL_CERT_FILE, else CURL_CA_BUNDLE, else REQUESTS_CA_BUNDLE
    std::string caFolder;      // SSL_CERT_DIR
    long headSeconds = 10;     // HF_HUB_ETAG_TIMEOUT: a file's description, the model's commit
    long stalledSeconds = 10;  // HF_HUB_DOWNLOAD_TIMEOUT: a download that receives nothing

    static HubSettings FromProcess();
};

// What HF_HUB_OFFLINE and its kind take for yes: "1", "ON", "YES", "TRUE", in any case.
bool IsTrueFlag(const std::string& value);

}  // namespace pf
