// SPDX-License-Identifier: GPL-2.0-or-later
// The stepped host: the test and the program take turns.
#include "platform/headless/stepped_host.h"

#include <algorithm>

#include "platform/headless/headless_host.h"

namespace Headless {

namespace {

constexpr std::int64_t PollMicros = 20;

}  // namespace

SteppedHost::SteppedHost(std::int64_t startMicros) : now_(startMicros), target_(startMicros) {}

SteppedHost::~SteppedHost() { Stop(); }

void SteppedHost::Start(int (*program)())
{
    Platform::InstallHost(this);
    running_ = true;
    programTurn_ = true;
    thread_ = std::thread([this, program] {
        int status = 0;
        try {
            status = program();
        } catch (const RunEnded& ended) {
            status = ended.status;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        running_ = false;
        programTurn_ = false;
        turn_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    turn_.wait(lock, [this] { return !programTurn_; });
}

void SteppedHost::Run(std::int64_t ms)
{
    target_ = std::max(target_, now_) + ms * 1000;
    if (!running_) {
        now_ = target_;
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    programTurn_ = true;
    turn_.notify_all();
    turn_.wait(lock, [this] { return !programTurn_; });
}

void SteppedHost::Stop()
{
    if (thread_.joinable()) {
        if (running_) {
            stopping_ = true;
            std::unique_lock<std::mutex> lock(mutex_);
            programTurn_ = true;
            turn_.notify_all();
            turn_.wait(lock, [this] { return !running_; });
        }
        thread_.join();
    }
    Platform::InstallHost(nullptr);
}

void SteppedHost::YieldToTest()
{
    std::unique_lock<std::mutex> lock(mutex_);
    programTurn_ = false;
    turn_.notify_all();
    turn_.wait(lock, [this] { return programTurn_; });
    if (stopping_) {
        throw RunEnded{-1};
    }
}

void SteppedHost::PumpInput()
{
    now_ += PollMicros;
    if (stopping_) {
        throw RunEnded{-1};
    }
    if (now_ >= target_) {
        YieldToTest();
    }
}

void SteppedHost::WaitForInput(std::int64_t maxMicros)
{
    // Up to the deadline or to the end of the span the test granted, whichever is first.
    now_ += std::min(std::max<std::int64_t>(maxMicros, 0), std::max<std::int64_t>(target_ - now_, 0));
    PumpInput();
}

void SteppedHost::Terminate(int status) { throw RunEnded{status}; }

}  // namespace Headless
