#pragma once

#include <tuple>
#include <utility>

#include "world/toolkit/CmdQueue.h"

// Commands that call a member of an object when the queue reaches them, and
// repeat the call every update until it succeeds.

// Done when the call answers true.
template <typename T, typename R>
class CmdCallFunction0 : public AbstractCommand {
public:
    using Function = R (T::*)();

    CmdCallFunction0(T* target, Function function) : mTarget(target), mFunction(function) {}

    // Without an object there is nothing to call: the command stays out.
    int OnPhase(int phase) override {
        return phase == kPhaseAdded && mTarget == nullptr ? kRefuse : kRun;
    }
    bool Update(float) override { return static_cast<bool>((mTarget->*mFunction)()); }
    const char* GetName() const override { return "CmdCallFunction0"; }

private:
    T* mTarget;
    Function mFunction;
};

// Calls with five arguments stored at construction; done when the answer is
// not none (the node animation was created).
template <typename T, typename R, typename A1, typename A2, typename A3, typename A4, typename A5>
class CmdCallFunction5 : public AbstractCommand {
public:
    using Function = R (T::*)(A1, A2, A3, A4, A5);

    CmdCallFunction5(T* target, Function function, A1 a1, A2 a2, A3 a3, A4 a4, A5 a5)
        : mTarget(target), mFunction(function), mArguments(a1, a2, a3, a4, a5) {}

    int OnPhase(int phase) override {
        return phase == kPhaseAdded && mTarget == nullptr ? kRefuse : kRun;
    }
    bool Update(float) override {
        return std::apply([this](auto... args) { return (mTarget->*mFunction)(args...); },
                          mArguments) != nullptr;
    }
    const char* GetName() const override { return "CmdCallFunction5"; }

private:
    T* mTarget;
    Function mFunction;
    std::tuple<A1, A2, A3, A4, A5> mArguments;
};

// The same with six stored arguments.
template <typename T, typename R, typename A1, typename A2, typename A3, typename A4, typename A5,
          typename A6>
class CmdCallFunction6 : public AbstractCommand {
public:
    using Function = R (T::*)(A1, A2, A3, A4, A5, A6);

    CmdCallFunction6(T* target, Function function, A1 a1, A2 a2, A3 a3, A4 a4, A5 a5, A6 a6)
        : mTarget(target), mFunction(function), mArguments(a1, a2, a3, a4, a5, a6) {}

    int OnPhase(int phase) override {
        return phase == kPhaseAdded && mTarget == nullptr ? kRefuse : kRun;
    }
    bool Update(float) override {
        return std::apply([this](auto... args) { return (mTarget->*mFunction)(args...); },
                          mArguments) != nullptr;
    }
    const char* GetName() const override { return "CmdCallFunction6"; }

private:
    T* mTarget;
    Function mFunction;
    std::tuple<A1, A2, A3, A4, A5, A6> mArguments;
};
