/*
 * Exercises the search for the filter module's shared library and its loading. The fixture clears
 * METAFILTER_MODULE before each test body, so a value from the caller's shell cannot steer the
 * results; a test that needs it sets it itself. The search-order test compares path lists without
 * loading anything, while the other two open real files and look at the entry points and the error
 * text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "module_loader.h"

namespace {

// Restores METAFILTER_MODULE when the test ends.
class ModuleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("METAFILTER_MODULE");
        // Copied into a string because a later setenv or unsetenv may invalidate the pointer from
        // getenv.
        saved_ = v != nullptr ? std::optional<std::string>(v) : std::nullopt;
        unsetenv("METAFILTER_MODULE");
    }
    void TearDown() override {
        // The optional keeps unset apart from set but empty, so an empty value goes back as empty.
        if (saved_) setenv("METAFILTER_MODULE", saved_->c_str(), 1);
        else unsetenv("METAFILTER_MODULE");
    }
    std::optional<std::string> saved_;
};

TEST_F(ModuleEnvironment, SearchOrder) {
    // A given path is the sole candidate; an empty one means none was given.
    EXPECT_EQ(mfhost::ModuleSearchPaths("/x/libm.so"), std::vector<std::string>{"/x/libm.so"});
    const std::string dir = mfhost::ExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "host_tests"));
    const std::filesystem::path d(dir);
    EXPECT_EQ(mfhost::ModuleSearchPaths(""),
              (std::vector<std::string>{(d / "libmetafilter.so").string(),
                                        (d.parent_path() / "lib" / mfhost::VersionedModuleFileName()).string(),
                                        (d.parent_path() / "lib" / "libmetafilter.so").string()}));
    // rfind from position 0 is a prefix test, and the final dot demands a version suffix.
    EXPECT_EQ(std::string(mfhost::VersionedModuleFileName()).rfind("libmetafilter.so.", 0), 0u);
    setenv("METAFILTER_MODULE", "/from/env.so", 1);
    EXPECT_EQ(mfhost::ModuleSearchPaths(""), std::vector<std::string>{"/from/env.so"});
    // The variable is still set here, so this shows that the argument outranks it.
    EXPECT_EQ(mfhost::ModuleSearchPaths("/x/libm.so"), std::vector<std::string>{"/x/libm.so"});
}

TEST_F(ModuleEnvironment, OpensTheModuleAndFindsItsEntryPoints) {
    mfhost::FilterModule module;
    std::string error;
    ASSERT_TRUE(module.Open(METAFILTER_MODULE_PATH, error)) << error;
    EXPECT_TRUE(module.loaded());
    EXPECT_NE(module.info, nullptr);
    EXPECT_NE(module.load, nullptr);
    EXPECT_NE(module.save, nullptr);
    mfhost::FilterModule moved = std::move(module);
    // Moving hands the library over, so just one object still counts as loaded.
    EXPECT_FALSE(module.loaded());
    EXPECT_TRUE(moved.loaded());
    EXPECT_EQ(moved.path(), METAFILTER_MODULE_PATH);
    // The environment names the module when no path is given.
    setenv("METAFILTER_MODULE", METAFILTER_MODULE_PATH, 1);
    mfhost::FilterModule fromEnvironment;
    EXPECT_TRUE(fromEnvironment.Open("", error)) << error;
}

TEST_F(ModuleEnvironment, RefusesWhatIsNotTheModule) {
    // The first path cannot be opened and its error must name it; the second fails on its missing
    // entry points.
    const struct {
        std::string path;
        const char* errorPart;
    } cases[] = {
        {"/nonexistent/libmetafilter.so", "/nonexistent/libmetafilter.so"},
        {IMGKERNEL_PATH, "does not export fltInfo, fltLoad and fltSave"},
    };
    for (const auto& c : cases) {
        mfhost::FilterModule module;
        std::string error;
        EXPECT_FALSE(module.Open(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_FALSE(module.loaded());
        EXPECT_EQ(module.info, nullptr);
    }
}

}  // namespace
