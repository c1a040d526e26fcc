// A call that must end within a bound, for tests of waits that used to last for ever: a test that fails still
// ends.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace testing_bounded {

// The message `call` throws, or nullopt when it threw nothing; "(still waiting)" when it had not returned once
// `bound` passed. Then `unblock` runs, so that the call can end (left running on a thread of its own, it ends
// with the test program at the latest).
inline std::optional<std::string> failureWithin(std::chrono::seconds bound, const std::function<void()>& call,
                                                const std::function<void()>& unblock = [] {}) {
    auto done = std::make_shared<std::promise<std::optional<std::string>>>();
    auto ended = done->get_future();
    std::thread([call, done] {
        try {
            call();
            done->set_value(std::nullopt);
        } catch (const std::exception& e) {
            done->set_value(std::string(e.what()));
        }
    }).detach();
    if (ended.wait_for(bound) == std::future_status::ready) return ended.get();
    unblock();
    ended.wait_for(std::chrono::seconds(60));
    return std::string("(still waiting)");
}

} // namespace testing_bounded
