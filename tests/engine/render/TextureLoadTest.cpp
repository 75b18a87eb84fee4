// Loading a picture of the game's own from disk: what is not a regular picture file is an
// error at once, never a hang on a pipe or a read without end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/render/Texture.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

class TextureLoadTest : public testing::Test {
  protected:
    TextureLoadTest() {
        // Stands for the SDL decoder: a "picture" is any bytes, one pixel per byte.
        engine::Texture::SetDecoder([](std::span<const std::byte> bytes) {
            return std::make_shared<engine::Texture>(
                static_cast<int>(bytes.size()), 1,
                std::vector<uint32_t>(bytes.size(), 0xffffffffu));
        });
    }
    ~TextureLoadTest() override { engine::Texture::SetDecoder({}); }

    testing_support::ScratchDir scratch;
    const fs::path dir = scratch.Path();
};

TEST_F(TextureLoadTest, ReadsAPictureAlsoThroughALink) {
    std::ofstream(dir / "icon.png") << "four";
    fs::create_symlink(dir / "icon.png", dir / "link.png");
    EXPECT_EQ(engine::Texture::Load(dir / "icon.png")->width(), 4);
    EXPECT_EQ(engine::Texture::Load(dir / "link.png")->width(), 4);
}

TEST_F(TextureLoadTest, RefusesWhatIsNotAPictureFile) {
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.png");
    fs::create_symlink("/dev/zero", dir / "zero.png");
    for (const char* name : {"pipe.png", "folder.png", "zero.png", "missing.png"}) {
        SCOPED_TRACE(name);
        try {
            engine::Texture::Load(dir / name);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

}  // namespace
