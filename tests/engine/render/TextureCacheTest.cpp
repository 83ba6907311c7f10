/*
 * Checks that pictures loaded through the texture cache are shared per file, that failed loads
 * leave no entry, and that unused or replaced entries go while textures in use stay alive. The
 * tests work on one process-wide cache and on real files in a temporary assets folder, and
 * TearDown empties the cache, drains the pool and resets the folder setting.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using eng::TextureCache;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().setAssetsDir(assets.path());
        std::filesystem::create_directories(assets / "pics");
        // 8 by 4 and not square, so that swapped width and height would be noticed.
        ASSERT_TRUE(eng::Image::create(8, 4, {1, 2, 3, 255})->savePng(assets / "pics/a.png"));
        ASSERT_TRUE(eng::Image::create(2, 2)->savePng(assets / "b.png"));
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        eng::AutoreleasePool::instance().drain();
        eng::FileUtils::instance().reset();
    }

    TextureCache& cache = TextureCache::instance();
    TempDir assets;
};

TEST_F(TextureCacheTest, ResourceNameAndFullPathGiveTheSameTexture) {
    eng::Texture* byName = cache.addImage("pics/a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->pixelWidth(), 8);
    EXPECT_EQ(byName->pixelHeight(), 4);
    EXPECT_EQ(byName->path(), assets / "pics/a.png");
    EXPECT_EQ(cache.addImage("pics/a.png"), byName);
    EXPECT_EQ(cache.addImage(assets / "pics/a.png"), byName);
    // The path is reduced to its plain form before it serves as a key, so a detour through the
    // parent folder finds the same entry.
    EXPECT_EQ(cache.addImage("./pics/../pics/a.png"), byName) << "one file, one key";
    EXPECT_EQ(cache.textureForKey(assets / "pics/a.png"), byName);
    EXPECT_NE(cache.addImage("b.png"), byName);
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureIsNullAndLogged) {
    {
        // The inner scope closes the stream, so the bytes are in the file before addImage reads
        // it.
        std::ofstream broken(assets / "broken.png");
        broken << "not a picture";
    }
    LogLines log;
    EXPECT_EQ(cache.addImage("pics/missing.png"), nullptr);
    EXPECT_TRUE(log.contains("pics/missing.png"));
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_TRUE(log.contains(assets / "broken.png"));
    EXPECT_EQ(cache.addImage(""), nullptr);
    EXPECT_EQ(cache.textureForKey(assets / "broken.png"), nullptr) << "a failure is not cached";
}

TEST_F(TextureCacheTest, UnusedTexturesGoAndTexturesInUseStay) {
    eng::Texture* kept = cache.addImage("pics/a.png");
    eng::Texture* unused = cache.addImage("b.png");
    ASSERT_TRUE(kept && unused);
    // The pool also holds a reference to freshly loaded textures; without the drain b.png would
    // still count as in use.
    eng::AutoreleasePool::instance().drain();  // the frame ends: only the cache and the user hold
    kept->retain();
    cache.removeUnusedTextures();
    // Looked up by key, since the unused pointer must not be dereferenced any more.
    EXPECT_EQ(cache.textureForKey(assets / "b.png"), nullptr);
    EXPECT_EQ(cache.textureForKey(assets / "pics/a.png"), kept);
    // One reference from the cache and one from the retain above.
    EXPECT_EQ(kept->getReferenceCount(), 2);
    kept->release();
}

TEST_F(TextureCacheTest, ReplacedPictureUnderAKeyIsTheNewOne) {
    eng::Texture* first = eng::Texture::createWithImage(eng::Image::create(3, 3));
    eng::Texture* second = eng::Texture::createWithImage(eng::Image::create(5, 5));
    cache.addTexture("head:1001", first);
    cache.addTexture("head:1001", second);
    EXPECT_EQ(cache.textureForKey("head:1001"), second);
    // The drain below takes away the pool's reference and leaves the cache's own to keep the
    // texture alive, so a release too many in this repeated add would show there.
    cache.addTexture("head:1001", second);  // the same again keeps it alive
    eng::AutoreleasePool::instance().drain();
    ASSERT_EQ(cache.textureForKey("head:1001"), second);
    EXPECT_EQ(second->pixelWidth(), 5);
}

}  // namespace
