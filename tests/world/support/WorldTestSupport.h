#pragma once

#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

#include "world/scene/TNodeMgr.h"
#include "world/toolkit/CmdQueue.h"

namespace WorldTest {

// A plain scene node: draws and updates nothing.
class TestNode : public Lumo::tnode<TestNode> {
public:
    void draw(Lumo::Graphics&) override {}
    void update(float) override {}
};

// Makes a TestNode of every "Shape" except those marked refuse="1".
class TestNodeMgr : public Lumo::TNodeMgr<TestNode> {
public:
    NodeFactory GetNodeFactory() const override {
        return [](const TiXmlElement* element) -> TestNode* {
            int refuse = 0;
            element->QueryIntAttribute("refuse", &refuse);
            return refuse != 0 ? nullptr : new TestNode();
        };
    }
};

// A command that writes its phases and updates into a shared log and answers
// what the test sets.
class LoggingCmd : public AbstractCommand {
public:
    LoggingCmd(std::string name, std::vector<std::string>& log, int updatesUntilDone = 0)
        : mName(std::move(name)), mLog(log), mUpdatesLeft(updatesUntilDone) {}
    ~LoggingCmd() override { mLog.push_back(mName + " deleted"); }

    int OnPhase(int phase) override {
        mLog.push_back(mName + " phase " + std::to_string(phase));
        if (phase == kPhaseAdded) {
            return mAddedAnswer;
        }
        if (phase == kPhaseStart) {
            if (mOnStart) {
                mOnStart(*this);
            }
            return mStartAnswer;
        }
        return kRun;
    }
    bool Update(float) override {
        mLog.push_back(mName + " update");
        return mUpdatesLeft-- <= 0;
    }
    const char* GetName() const override { return mName.c_str(); }

    int mAddedAnswer = kRun;
    int mStartAnswer = kRun;
    std::function<void(LoggingCmd&)> mOnStart;
    using AbstractCommand::SetAutoCreateChildQueue;
    using AbstractCommand::SetKeepOnClear;

private:
    std::string mName;
    std::vector<std::string>& mLog;
    int mUpdatesLeft;
};

}  // namespace WorldTest
