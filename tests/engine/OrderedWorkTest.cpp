// Results come back in the order the tasks were given, whichever worker finishes first, and
// a task's error comes back in its place.

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "engine/OrderedWork.h"

namespace pf {
namespace {

TEST(OrderedWork, ResultsComeInTaskOrderEvenWhenALaterTaskFinishesFirst) {
    std::promise<void> secondDone;
    std::shared_future<void> secondDoneSeen = secondDone.get_future().share();
    OrderedWork<int> work(2);
    // The first task waits until the second is done: taken in order all the same.
    work.Submit([secondDoneSeen](std::size_t) {
        secondDoneSeen.wait();
        return 1;
    });
    work.Submit([&secondDone](std::size_t) {
        secondDone.set_value();
        return 2;
    });
    work.SubmitResult(3);
    work.Submit([](std::size_t) -> int { throw std::runtime_error("fourth"); });
    ASSERT_EQ(work.Pending(), 4u);
    EXPECT_EQ(work.TakeNext(), 1);
    EXPECT_EQ(work.TakeNext(), 2);
    EXPECT_EQ(work.TakeNext(), 3);
    EXPECT_THROW(work.TakeNext(), std::runtime_error);
    EXPECT_EQ(work.Pending(), 0u);
}

}  // namespace
}  // namespace pf
