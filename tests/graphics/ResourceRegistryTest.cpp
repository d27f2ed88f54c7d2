/*
 * Tests the reference-counted resource registry. Obtain acts like a loader: it reuses a registered
 * resource or builds and registers a new one. ReleaseResource drops references until the last one
 * deletes the resource, logs the deletion and removes its name. CountedResource bumps a
 * caller-owned counter in its destructor, so the tests see exactly when deletion happens, and
 * stdout is captured around each release to check the log. The last test drives its own HashMap
 * with the same deleter to show what Clear does with resources still registered.
 */
#include "engine/graphics/Resource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace VyE::ResourceManager;

namespace {

// A resource that counts its destructions.
class CountedResource : public Resource {
public:
    // Holds a reference, so the counter must outlive the resource; each test keeps it on its stack
    // until its last release.
    explicit CountedResource(int& destroyed) : destroyed(destroyed) {}
    ~CountedResource() override { ++destroyed; }
    int32_t GetType() const override { return 2; }

private:
    int& destroyed;
};

// The registry protocol of the loaders: a hit gains a reference, a miss
// builds and registers.
Resource* Obtain(const char* name, int& destroyed, int& built) {
    // A hit returns the existing pointer with one more reference and leaves built unchanged, which
    // is how the tests tell a reuse from a new build.
    if (Resource* found = AcquireRegistered(name)) return found;
    ++built;
    Resource* resource = new CountedResource(destroyed);
    // Registering under the name makes the next Obtain hit: two calls give refCount 2 and built 1.
    Register(resource, name);
    return resource;
}

}  // namespace

TEST(ResourceRegistry, StartsWithTheRegistryShape) {
    EXPECT_EQ(Registry().Flags(), 9u);
    EXPECT_GE(Registry().BucketCount(), 256u);
}

TEST(ResourceRegistry, SharedResourceIsDeletedOnTheLastRelease) {
    int destroyed = 0, built = 0;
    const char* name = "textures\\BarkOak.bmp";
    Resource* first = Obtain(name, destroyed, built);
    Resource* second = Obtain(name, destroyed, built);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(first->keepAlive, 0);
    ASSERT_NE(first->entry, nullptr);
    EXPECT_STREQ(first->entry->name, name);

    testing::internal::CaptureStdout();
    ReleaseResource(first);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the first release is silent";
    EXPECT_EQ(destroyed, 0);
    // After one of two releases the name is still found, so the entry lives exactly as long as the
    // resource.
    EXPECT_NE(Registry().FindName(name), nullptr);

    testing::internal::CaptureStdout();
    ReleaseResource(second);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Info: [Resource::DeleteResource] Deleted resource 'textures\\BarkOak.bmp'.\n");
    EXPECT_EQ(destroyed, 1);
    // The last release destroys the resource and also unregisters it, so FindName misses and the
    // next Obtain builds again.
    EXPECT_EQ(Registry().FindName(name), nullptr);

    // a third request builds it anew
    Resource* third = Obtain(name, destroyed, built);
    EXPECT_EQ(built, 2);
    testing::internal::CaptureStdout();
    ReleaseResource(third);
    // The cleanup release's log is swallowed so this test leaves neither a registry entry nor
    // stray output behind.
    testing::internal::GetCapturedStdout();
}

TEST(ResourceRegistry, DeletionLogShowsAtMostThirtyCharacters) {
    int destroyed = 0, built = 0;
    const std::string source = "#version 330#name Standard Transform\n#header uniforms\nvoid main(){}";
    Resource* stage = Obtain(source.c_str(), destroyed, built);
    testing::internal::CaptureStdout();
    ReleaseResource(stage);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Info: [Resource::DeleteResource] Deleted resource '" + source.substr(0, 30) + "'.\n");
    EXPECT_EQ(destroyed, 1);
}

TEST(ResourceRegistry, ResourcesLeftAtClearAreHandedToTheDeleter) {
    // the registry's own destruction runs Clear; a private map with the same
    // deleter shows what happens to the remaining resources
    VyE::ADT::HashMap map(9, 256);
    map.SetDeleter(&Resource::DeleteResource);
    int destroyed = 0;
    for (const char* name : {"left a", "left b"}) {
        Resource* resource = new CountedResource(destroyed);
        // The resource is linked to its entry as Register would do; the deletion log below then
        // names each resource.
        resource->entry = map.InsertName(resource, name);
    }
    testing::internal::CaptureStdout();
    // Clear hands every remaining value to the deleter, so both resources are destroyed and
    // logged; their order is not fixed here, hence HasSubstr.
    map.Clear();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(destroyed, 2);
    EXPECT_THAT(log, testing::HasSubstr("Deleted resource 'left a'."));
    EXPECT_THAT(log, testing::HasSubstr("Deleted resource 'left b'."));
}
