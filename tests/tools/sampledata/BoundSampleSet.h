#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "../../assets/TestResourceHost.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"

namespace SampleTest {

// The generated set's groups loaded and bound as the game does it, from the
// folder the generator wrote (the working directory meanwhile); unbound and
// left again at the end.
class BoundSampleSet {
public:
    explicit BoundSampleSet(const std::string& root) : mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(root);
        mResources = std::make_unique<Lumo::ResourceManager>(&mHost);
        if (!mResources->ParseResourcesFile("properties\\resources.xml")) {
            mError = mResources->GetErrorText();
            return;
        }
        for (const Lumo::ResCatalog::GroupBinding& binding : Lumo::ResCatalog::kGroupBindings) {
            if (!mResources->LoadResources(binding.group) ||
                !Lumo::ResCatalog::FindBinder(binding.group)(mResources.get())) {
                mError = std::string(binding.group) + ": " + mResources->GetErrorText();
                return;
            }
        }
    }
    ~BoundSampleSet() {
        for (const Lumo::ResCatalog::GroupBinding& binding : Lumo::ResCatalog::kGroupBindings) {
            Lumo::ResCatalog::DeleteGroupResources(mResources.get(), binding.group);
        }
        mResources.reset();
        std::filesystem::current_path(mPrevious);
    }
    BoundSampleSet(const BoundSampleSet&) = delete;
    BoundSampleSet& operator=(const BoundSampleSet&) = delete;

    // Empty when every group loaded and bound.
    const std::string& Error() const { return mError; }
    Lumo::ResourceManager* Resources() const { return mResources.get(); }

private:
    std::filesystem::path mPrevious;
    LumoTest::TestResourceHost mHost;
    std::unique_ptr<Lumo::ResourceManager> mResources;
    std::string mError;
};

}  // namespace SampleTest
