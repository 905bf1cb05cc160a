#pragma once

// A store of the last news id in memory, shared by the service tests and the news window test.
// The message box and launcher fakes are in support/RecordingFakes.h.

#include <string>
#include <utility>
#include <vector>

#include "services/PublisherServices.h"

namespace pf::test::services {

class MemoryLastNewsIdStore : public LastNewsIdStore {
public:
    std::string ReadLastNewsId() override {
        ++reads;
        return value;
    }
    void StoreLastNewsId(const std::string& newsId) override {
        value = newsId;
        stored.push_back(newsId);
    }
    std::string value;
    std::vector<std::string> stored;
    int reads = 0;
};

}  // namespace pf::test::services
