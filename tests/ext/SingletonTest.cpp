/*
 * Checks that Singleton<T>::Instance hands back one object whose Initialize hook runs once, even
 * when the hook calls Instance itself. It also checks that an Initialize that throws is attempted
 * again on the next Instance call, and that it stops being attempted after it succeeds.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ext/Singleton.h"

namespace {

class Counted : public Lumo::Ext::Singleton<Counted> {
public:
    void Initialize() override {
        ++mInitializeRuns;
        // A call made from inside the hook answers the same object.
        mSeenInside = &Counted::Instance();
    }

    int mInitializeRuns = 0;
    Counted* mSeenInside = nullptr;
};

TEST(SingletonTest, InstanceIsMadeOnceAndInitializedOnce) {
    Counted& first = Counted::Instance();
    Counted& second = Counted::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.mInitializeRuns, 1);
    EXPECT_EQ(first.mSeenInside, &first);
}

class FailsOnce : public Lumo::Ext::Singleton<FailsOnce> {
public:
    void Initialize() override {
        ++sAttempts;
        if (sAttempts == 1) {
            throw std::runtime_error("not yet");
        }
    }
    // Static, so it counts every attempt, whichever object each attempt ran on.
    static inline int sAttempts = 0;
};

TEST(SingletonTest, FailedInitializeRunsAgainOnTheNextCall) {
    EXPECT_THROW(FailsOnce::Instance(), std::runtime_error);
    FailsOnce& instance = FailsOnce::Instance();
    // The throwing first call counts as attempt 1 and this call as attempt 2; the next Instance
    // call returns the same object without a third attempt.
    EXPECT_EQ(FailsOnce::sAttempts, 2);
    EXPECT_EQ(&FailsOnce::Instance(), &instance);
    EXPECT_EQ(FailsOnce::sAttempts, 2);
}

}  // namespace
